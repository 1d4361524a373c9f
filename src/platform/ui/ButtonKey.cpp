/*
 * Presses the Button on the same object in the frame its key goes down.
 */
#include "platform/ui/ButtonKey.h"

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace platform {

void ButtonKey::Reflect(Registrar<ButtonKey>& r) { r.Field<&ButtonKey::key>("key"); }

void ButtonKey::Update() {
    if (key.empty() || !Engine::Current().input().GetKeyDown(key)) {
        return;
    }
    // InvokeClick ignores the interactable switch, so it is checked here.
    if (auto* button = GetComponent<Button>(); button && button->IsInteractable()) {
        button->InvokeClick();
    }
}

} // namespace platform
