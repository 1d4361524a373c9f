// Immediate-mode text for debug read-outs (speeds, states, timers): call it from any
// behaviour's Update or LateUpdate and it is drawn on top of the interface in that frame
// only, on a dark backing, in the "Default" font. Rectangles are screen pixels (origin bottom
// left), text is laid out from the rectangle's top left and wraps at its width. Nothing
// happens without a UiService.
#pragma once

#include "platform/math/Color.h"
#include "platform/ui/Rect.h"

#include <string>

namespace platform {

class DebugLabel {
public:
    static void Draw(const Rect& screenRect, const std::string& text, Color color = Color::White(),
                     float pixelSize = 24);
};

} // namespace platform
