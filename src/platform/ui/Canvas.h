// The root of an interface drawn over the 3D picture. Its rectangle is the whole screen,
// measured in interface units: with scaling to a reference resolution, a layout made for
// 1920 × 1080 keeps its proportions on any screen. matchWidthOrHeight blends (on a log scale)
// between fitting the width (0) and fitting the height (1). Canvases draw in ascending
// sortOrder, ties in scene order; the higher one gets the touch first.
//
// A canvas inside another canvas is laid out and drawn as a plain element of the outer one.
// The canvas object's own Transform and RectTransform values are not used.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace platform {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
public:
    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1; // pixels per unit with ConstantPixelSize
    // false: the event system looks through this canvas (read-outs, decoration).
    bool blocksInput = true;

    static void Reflect(Registrar<Canvas>& r);

    // Screen pixels per interface unit for a screen of this size.
    float ScaleFactor(Vec2 screenSize) const;
    // The outermost canvas of the objects above and including `t`; nullptr outside any.
    static Canvas* RootOf(const Transform& t);
};

} // namespace platform

template <> struct platform::EnumNames<platform::CanvasScaleMode> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"ConstantPixelSize", "ScaleWithScreenSize"};
        return names;
    }
};
