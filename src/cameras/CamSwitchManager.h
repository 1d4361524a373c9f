// Applies the level's view index (follow, cabin, side, top): which camera draws, the cabin's
// control canvas, the radar's screen rectangle, the ship's outer body and the main HUD, and
// keeps both throttle levers showing the same throttle. Wires the cabin's stop and horn
// buttons and hands them, with the cabin lever, to CabinTouchControls.
#pragma once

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

private:
    void FixCabinButtons();
};

} // namespace game
