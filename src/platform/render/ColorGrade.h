// The final look of a scene: what the shaders' tideGrade() does to every colour they write.
// The defaults leave colours as they are; a storm lowers saturation and exposure, a night
// tints blue. Scenes set it through their "RenderSettings" component ("exposure", "contrast",
// "saturation", "colorTint", "toneMapping").
#pragma once

#include "platform/math/Color.h"

namespace platform {

struct ColorGrade {
    float exposure = 1;     // multiplies the colour before anything else
    float contrast = 1;     // around mid grey
    float saturation = 1;   // 0 grey, 1 as is
    Color tint{1, 1, 1, 1}; // multiplies the colour with exposure
    float toneMapping = 0;  // 0 off … 1 full: highlights roll off instead of clipping

    bool IsIdentity() const {
        return exposure == 1 && contrast == 1 && saturation == 1 && tint.r == 1 && tint.g == 1 && tint.b == 1 &&
               toneMapping == 0;
    }
};

} // namespace platform
