/*
 * Enters the two steering controls, the touch stick and the tilt control, in the global type
 * registry under string names.
 */
#include "ship/ControlBehaviours.h"

#include "platform/reflect/TypeRegistry.h"
#include "ship/AccelerometerMovement.h"
#include "ship/JoystickMobile.h"

namespace game {

void RegisterControlBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<JoystickMobile>("JoystickMobile");
    registry.Register<AccelerometerMovement>("AccelerometerMovement");
}

} // namespace game
