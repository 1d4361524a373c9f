// Applies the level's view index (follow, cabin, side, top): which camera draws, the cabin's
// control canvas, the radar's screen rectangle, the ship's outer body and the main HUD, and
// keeps both throttle levers showing the same throttle. Wires the cabin's stop and horn
// buttons and hands them, with the cabin lever, to CabinTouchControls.
#pragma once

#include <string>

#include "platform/Behaviours.h"
#include "platform/render/Camera.h"

namespace game {

class CamSwitchManager : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    ObjectRef CabinCanvas;
    platform::Ref<platform::Camera> RadarCam;
    ObjectRef cabin_camera;
    ObjectRef top_camera;
    ObjectRef BodyMesh;
    ObjectRef OrbitCamera;
    static inline platform::Ref<CamSwitchManager> instance;

    static void Reflect(platform::Registrar<CamSwitchManager>& r);

    void Awake() override;
    void Start() override;

    void SwitchCamera();
    void HideMainUI(bool _wantToHide);
    void SyncThrottleLevers();

    // The player's ship is spawned at run time, so scene data cannot point into it: its parts
    // (the cabin camera, the cabin box) are found by name under it, inactive ones included.
    // nullptr when there is no ship yet or it has no such part.
    static platform::GameObject* FindOnPlayerShip(const std::string& name);

private:
    void FixCabinButtons();
    void FindShipParts();
    static void StopFromCabin(platform::GameObject* cabinCanvas);

    bool warnedNoHud_ = false;
};

} // namespace game
