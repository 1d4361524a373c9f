/*
 * Enters the seven camera behaviours in the engine's global type registry, each under a string
 * that matches its class name.
 */
#include "cameras/CameraBehaviours.h"

#include "cameras/CabinCanvasManager.h"
#include "cameras/CabinTouchControls.h"
#include "cameras/CamSwitchManager.h"
#include "cameras/IntroCameraScript.h"
#include "cameras/Orbit.h"
#include "cameras/SimpleFollowCamera.h"
#include "cameras/mainCam.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterCameraBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    // The name is a plain string, so renaming a class does not change the name it is registered
    // under.
    registry.Register<SimpleFollowCamera>("SimpleFollowCamera");
    registry.Register<Orbit>("Orbit");
    registry.Register<CamSwitchManager>("CamSwitchManager");
    registry.Register<CabinCanvasManager>("CabinCanvasManager");
    registry.Register<CabinTouchControls>("CabinTouchControls");
    registry.Register<IntroCameraScript>("IntroCameraScript");
    registry.Register<mainCam>("mainCam");
}

} // namespace game
