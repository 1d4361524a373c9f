/*
 * Adds Animator to the global type registry under the name "Animator".
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void RegisterAnimComponents() {
    TypeRegistry::Global().Register<Animator>("Animator");
}

} // namespace platform
