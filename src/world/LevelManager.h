// The level's scripted events: the storm tide that raises and lowers the sea, the rain and
// lightning seen in every view, the plane's flight, and the ship the tutorial's brake lesson
// sets going. The ship's named trigger volumes call these; on its own the manager only
// switches the weather off just after the level starts, whatever the scene data had on.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class LevelManager : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> OceanObject; // carries the Ocean: wave scale 1 calm … 5 storm
    platform::Ref<platform::GameObject> lightSound;  // the lightning; active only while it is on
    platform::Ref<platform::GameObject> Plane;       // carries a WaypointPathMover
    platform::Ref<platform::GameObject> aiBoat;
    static inline platform::Ref<LevelManager> instance;

    static constexpr float kStormCalm = 1;
    static constexpr float kStormHeight = 5;
    static constexpr float kStormSeconds = 5;

    static void Reflect(platform::Registrar<LevelManager>& r);

    void Start() override;

    void StormTideOn();
    void StormTideOff();
    void TurnONLightningEffect() { SetWeatherEffects(true); }
    void OffLightningEffect() { SetWeatherEffects(false); }
    void PlaneTakeOff();
    void BlastPlaneHere();

    // Updates of the storm's rise and fall: the ocean's wave scale.
    void ingameScoreDisplay(float newValue) { SetWaveScale(newValue); }
    void DownTide(float newValue) { SetWaveScale(newValue); }

private:
    // The lightning and the first child of each view object (the top, cabin and orbit cameras
    // and the cabin canvas), which holds that view's rain and lightning.
    void SetWeatherEffects(bool on);
    void SetWaveScale(float scale);

    bool warnedOcean_ = false;
};

} // namespace game
