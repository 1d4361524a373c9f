#include "cameras/CameraBehaviours.h"

#include "cameras/CabinCanvasManager.h"
#include "cameras/CabinTouchControls.h"
#include "cameras/CamSwitchManager.h"
#include "cameras/Orbit.h"
#include "cameras/SimpleFollowCamera.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterCameraBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<SimpleFollowCamera>("SimpleFollowCamera");
    registry.Register<Orbit>("Orbit");
    registry.Register<CamSwitchManager>("CamSwitchManager");
    registry.Register<CabinCanvasManager>("CabinCanvasManager");
    registry.Register<CabinTouchControls>("CabinTouchControls");
}

} // namespace game
