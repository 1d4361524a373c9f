/*
 * Applies a new value to a control and tells its handlers, persistent ones first, then those added
 * in code.
 */
#include "platform/ui/ValueControl.h"

#include "platform/reflect/TypeInfo.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

void ValueControl::Set(float v, bool notify) {
    // Limited before comparing: at the top of a 0 to 1 range, setting 1.2 changes nothing and
    // notifies nobody.
    v = Clamped(v);
    if (v == value) {
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) {
        Json arg = value;
        // Copies: a handler may add or remove listeners, or change the value again.
        UiListeners<float> listeners = listeners_;
        float now = value;
        InvokeUiHandlers(onValueChanged, &arg, World::PathOf(gameObject()) + ": " + Type().name + ".onValueChanged");
        listeners.Invoke(now);
    }
}

void ValueControl::Awake() {
    Selectable::Awake();
    value = Clamped(value);
    UpdateVisuals();
}

void ValueControl::LateUpdate() {
    Selectable::LateUpdate();
    // Catches direct writes to the field.
    value = Clamped(value);
    UpdateVisuals();
}

} // namespace platform
