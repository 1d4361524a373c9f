#include "cameras/CamSwitchManager.h"

namespace game {

using namespace platform;

void CamSwitchManager::Reflect(Registrar<CamSwitchManager>& r) {
    r.Field<&CamSwitchManager::CabinCanvas>("CabinCanvas")
        .Field<&CamSwitchManager::RadarCam>("RadarCam")
        .Field<&CamSwitchManager::cabin_camera>("cabin_camera")
        .Field<&CamSwitchManager::top_camera>("top_camera")
        .Field<&CamSwitchManager::BodyMesh>("BodyMesh")
        .Field<&CamSwitchManager::OrbitCamera>("OrbitCamera")
        .Method<&CamSwitchManager::SwitchCamera>("SwitchCamera")
        .Method<&CamSwitchManager::HideMainUI>("HideMainUI")
        .Method<&CamSwitchManager::SyncThrottleLevers>("SyncThrottleLevers")
        .Static<&CamSwitchManager::instance>("instance");
}

void CamSwitchManager::Awake() {
}

void CamSwitchManager::Start() {
}

void CamSwitchManager::SwitchCamera() {
}

void CamSwitchManager::HideMainUI(bool _wantToHide) {
}

void CamSwitchManager::SyncThrottleLevers() {
}

} // namespace game
