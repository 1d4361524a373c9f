/*
 * Makes WaypointPathMover known to the global type registry under its own class name.
 */
#include "platform/motion/MotionComponents.h"

#include "platform/motion/WaypointPathMover.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void RegisterMotionComponents() { TypeRegistry::Global().Register<WaypointPathMover>("WaypointPathMover"); }

} // namespace platform
