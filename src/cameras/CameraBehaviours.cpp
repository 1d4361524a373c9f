#include "cameras/CameraBehaviours.h"

#include "cameras/SimpleFollowCamera.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterCameraBehaviours() {
    platform::TypeRegistry::Global().Register<SimpleFollowCamera>("SimpleFollowCamera");
}

} // namespace game
