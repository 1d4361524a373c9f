// One finger on the screen, as the input model reports it for a frame.
#pragma once

#include "platform/math/Vec2.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;      // screen pixels, origin at the bottom left
    Vec2 deltaPosition; // movement since the previous frame
    float deltaTime = 0; // unscaled seconds since the previous change of this finger
    int tapCount = 1;
};

} // namespace platform
