// Turns laid-out text into atlas quads. Shared by Text components and debug labels.
#pragma once

#include "platform/math/Color.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Affine2.h"
#include "platform/ui/TextLayout.h"

namespace platform {

class Font;

// `fontSize` in the layout's units; `toScreen` maps those units to pixels.
void AppendTextQuads(DrawList2D& list, Font& font, const TextLayout& layout, float fontSize,
                     const Affine2& toScreen, Color color);

} // namespace platform
