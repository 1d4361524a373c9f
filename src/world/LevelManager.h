// The level's scripted events (storm tide, lightning, the plane's take-off) and the ship the
// tutorial's brake lesson sets going. Only the members the ship's triggers call exist so
// far; the events themselves come later.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class LevelManager : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> aiBoat;
    static inline platform::Ref<LevelManager> instance;

    static void Reflect(platform::Registrar<LevelManager>& r);

    void Awake() override;

    void StormTideOn() {}
    void StormTideOff() {}
    void OffLightningEffect() {}
    void TurnONLightningEffect() {}
    void PlaneTakeOff() {}
};

} // namespace game
