/*
 * Keeps the list of fingers holding a widget and tints its target graphic to match. Presses and
 * releases edit the list, then ApplyTint picks the colour from it and the interactable flag.
 * ApplyTint also runs on enable and in LateUpdate, so directly written fields take effect too.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform {

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = gameObject().GetComponent<Graphic>();
    }
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    if (!on) {
        pressedBy_.clear();
    }
    ApplyTint();
}

void Selectable::OnDisable() {
    pressedBy_.clear();
    if (Graphic* g = targetGraphic.get()) {
        g->SetTint(normalColor);
    }
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    if (!IsInteractable()) {
        return;
    }
    if (std::find(pressedBy_.begin(), pressedBy_.end(), e.fingerId) == pressedBy_.end()) {
        pressedBy_.push_back(e.fingerId);
    }
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    pressedBy_.erase(std::remove(pressedBy_.begin(), pressedBy_.end(), e.fingerId), pressedBy_.end());
    ApplyTint();
}

void Selectable::ApplyTint() {
    // The flag is a public field and can be cleared without SetInteractable, so holds are dropped
    // here as well.
    if (!interactable) {
        pressedBy_.clear();
    }
    Graphic* g = targetGraphic.get();
    if (!g) {
        return;
    }
    g->SetTint(!interactable ? disabledColor : IsPressed() ? pressedColor : normalColor);
}

} // namespace platform
