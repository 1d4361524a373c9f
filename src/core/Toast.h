// A short message over whatever is on screen: a dark panel with white text, in the middle of
// the screen or near its bottom, on a canvas of its own above everything, that takes no touches and goes after a
// few seconds of game time (or with its scene).
#pragma once

#include <string>

#include "platform/math/Vec2.h"
#include "platform/scene/GameObject.h"

namespace game {

class Toast {
public:
    struct Look {
        platform::Vec2 size{760, 170}; // the panel, in units of a 1920 × 1080 screen
        int fontSize = 40;
        float fromBottom = 0;           // 0: in the middle of the screen; else its centre this high
        std::string sprite;             // a sliced panel sprite; "" for a plain dark rectangle
    };

    // The toast's canvas, named `canvasName`; a toast already showing under that name goes first.
    static platform::GameObject* Show(const std::string& canvasName, std::string message, float seconds,
                                      const Look& look);
};

} // namespace game
