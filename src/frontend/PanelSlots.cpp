/*
 * Looks up a panel by slot number for the screens and returns null for a number outside the array
 * as well as for an unset entry, so callers must test the result.
 */
#include "frontend/PanelSlots.h"

#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace game {

using namespace platform;

GameObject* PanelSlots::Get(const std::vector<Ref<GameObject>>& slots, int slot, const GameObject& screen) {
    GameObject* object = slot >= 0 && slot < static_cast<int>(slots.size()) ? slots[slot].get() : nullptr;
    // insert reports true only the first time a slot number is added, which limits the error to
    // one per slot.
    if (!object && warned_.insert(slot).second) {
        LogError(World::PathOf(screen) + ": " + field_ + "[" + std::to_string(slot) +
                 "] is not set; what it shows is left out");
    }
    return object;
}

} // namespace game
