// The plane crash set piece; so far only the second explosion the ship's "PlaneCrash"
// trigger shows.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class PlaneCrashManager : public platform::Behaviour {
public:
    static inline platform::Ref<PlaneCrashManager> instance;
    platform::Ref<platform::GameObject> Explosion1;

    static void Reflect(platform::Registrar<PlaneCrashManager>& r);

    void Start() override;
};

} // namespace game
