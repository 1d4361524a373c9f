// Screens keep their panels in slot arrays filled by the scene data and address them by fixed
// slot numbers. A slot the data leaves empty is reported once, naming the screen and the slot,
// and the step that needs it is skipped.
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

#include <set>
#include <string>
#include <vector>

namespace game {

class PanelSlots {
public:
    // `field` names the array in messages: "MenuUi.menuUI".
    explicit PanelSlots(std::string field) : field_(std::move(field)) {}

    platform::GameObject* Get(const std::vector<platform::Ref<platform::GameObject>>& slots, int slot,
                              const platform::GameObject& screen);

private:
    std::string field_;
    std::set<int> warned_;
};

} // namespace game
