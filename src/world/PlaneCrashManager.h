// The plane's crash: when the plane flies into the trigger volume named "PlaneCrash" it
// explodes, leaves its flight path and falls under gravity with the speed it had, spinning
// for a few seconds if it carries an AutoRotator. The ship's own pass through the crash zone
// shows the second explosion later, through `instance`.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class PlaneCrashManager : public platform::Behaviour {
public:
    static inline platform::Ref<PlaneCrashManager> instance;
    platform::Ref<platform::GameObject> Explosion;
    platform::Ref<platform::GameObject> Explosion1;

    static constexpr float kSpinSeconds = 5;

    static void Reflect(platform::Registrar<PlaneCrashManager>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void AutoRotateOff();
};

} // namespace game
