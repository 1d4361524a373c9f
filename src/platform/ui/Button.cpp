#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

void Button::Reflect(Registrar<Button>& r) {
    ReflectSelectable(r);
    r.Field<&Button::onClick>("onClick");
}

void Button::InvokeClick() {
    // The handlers may remove this button; what they need from it is copied first.
    std::vector<UiHandler> handlers = onClick;
    UiListeners<> listeners = listeners_;
    InvokeUiHandlers(handlers, nullptr, World::PathOf(gameObject()) + ": Button.onClick");
    listeners.Invoke();
}

void Button::OnPointerClick(const PointerEvent& e) {
    if (IsInteractable()) {
        InvokeClick();
    }
}

} // namespace platform
