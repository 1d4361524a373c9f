/*
 * Forwards presses and releases on an element to the handler lists from scene data, labelling each
 * call with the object's path and the name of the list it came from.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/scene/World.h"

namespace platform {

void PointerEvents::Reflect(Registrar<PointerEvents>& r) {
    r.Field<&PointerEvents::onPointerDown>("onPointerDown").Field<&PointerEvents::onPointerUp>("onPointerUp");
}

void PointerEvents::OnPointerDown(const PointerEvent&) {
    InvokeUiHandlers(onPointerDown, nullptr, World::PathOf(gameObject()) + ": PointerEvents.onPointerDown");
}

void PointerEvents::OnPointerUp(const PointerEvent&) {
    InvokeUiHandlers(onPointerUp, nullptr, World::PathOf(gameObject()) + ": PointerEvents.onPointerUp");
}

} // namespace platform
