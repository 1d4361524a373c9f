// Lets keys move a scroll bar or a slider on the same object, as dragging does (change
// handlers run), by `speed` value units per second while a key is held: a throttle lever on
// "w"/"s" or the arrow keys. Runs on real time, so a slowed game still answers, and not at
// all while the game is paused.
#pragma once

#include <string>
#include <vector>

#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

class ValueKeys : public Component {
public:
    std::vector<std::string> increaseKeys; // e.g. "w" and "up"
    std::vector<std::string> decreaseKeys;
    float speed = 0.6f;

    static void Reflect(Registrar<ValueKeys>& r);

    void Update() override;
};

} // namespace platform
