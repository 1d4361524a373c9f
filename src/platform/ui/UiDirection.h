// Which way a slider or scrollbar grows from its minimum to its maximum.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/reflect/EnumNames.h"

#include <string>
#include <vector>

namespace platform {

// The order must match the list in EnumNames below, where names are found by position.
enum class UiDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// 0 is x and 1 is y, the numbering AxisRef and AxisOfVec expect.
inline int AxisOf(UiDirection d) {
    return d == UiDirection::LeftToRight || d == UiDirection::RightToLeft ? 0 : 1;
}
// True where growth runs against the axis: towards smaller x, or towards smaller y, as y points
// up.
inline bool IsReversed(UiDirection d) {
    return d == UiDirection::RightToLeft || d == UiDirection::TopToBottom;
}
// Gives a reference, so callers can write the chosen component; AxisOfVec only reads and also
// accepts temporaries.
inline float& AxisRef(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
inline float AxisOfVec(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace platform

template <> struct platform::EnumNames<platform::UiDirection> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                       "TopToBottom"};
        return names;
    }
};
