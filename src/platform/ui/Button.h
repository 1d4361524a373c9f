// A widget that runs its click handlers when pressed and released on it while interactable.
// Persistent handlers (`onClick`) come from scene data and can be switched off one by one
// (`onClick[i].enabled`, SetUiHandlersEnabled); handlers added in code run after them.
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiHandler.h"

#include <functional>
#include <vector>

namespace platform {

class Button : public Selectable {
public:
    std::vector<UiHandler> onClick;

    static void Reflect(Registrar<Button>& r);

    int AddClickListener(std::function<void()> fn) { return listeners_.Add(std::move(fn)); }
    void RemoveClickListener(int id) { listeners_.Remove(id); }
    void RemoveAllClickListeners() { listeners_.Clear(); }

    // Runs the click handlers now, as a click does, without any touch (and regardless of the
    // interactable switch): for code that presses a button on the player's behalf.
    void InvokeClick();

    void OnPointerClick(const PointerEvent& e) override;

private:
    UiListeners<> listeners_;
};

} // namespace platform
