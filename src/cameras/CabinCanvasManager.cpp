#include "cameras/CabinCanvasManager.h"

#include "cameras/CamSwitchManager.h"

namespace game {

using namespace platform;

void CabinCanvasManager::Reflect(Registrar<CabinCanvasManager>& r) {
    r.Field<&CabinCanvasManager::cabin_cams>("cabin_cams");
}

void CabinCanvasManager::Start() {
    // Our canvases are screen overlays drawn over whichever camera is on, so "rendering through
    // the cabin camera" comes down to knowing which camera that is.
    GameObject* cabinCamera = GameObject::Find("CabinCam");
    if (!cabinCamera) {
        // The cabin camera rides in the ship spawned at run time, and may still be switched off.
        cabinCamera = CamSwitchManager::FindOnPlayerShip("CabinCam");
    }
    if (cabinCamera) {
        cabin_cams = cabinCamera;
    } else if (!cabin_cams) {
        LogWarning("CabinCanvasManager on " + gameObject().name() + ": no object named \"CabinCam\"");
    }
}

} // namespace game
