// The layout rectangle of an interface element, relative to its parent's rectangle:
//   anchorMin / anchorMax  fractions of the parent rectangle the element's corners follow
//                          (equal: a fixed-size element; apart: it stretches with the parent)
//   pivot                  the point of the element (fractions of its own size) that is placed,
//                          scaled and turned about
//   sizeDelta              the size beyond the anchors' span, in interface units
// The Transform's local position x/y is the anchored position (pivot offset from the anchor
// reference point), and its local scale and z rotation act about the pivot, so tweens on the
// Transform move, scale and turn widgets.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/ui/ElementSpace.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    static void Reflect(Registrar<RectTransform>& r);

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // The local rectangle in interface units, relative to the pivot.
    Rect rect() const { return Space().local; }
    // The on-screen rectangle in pixels (origin bottom left); the bounding box when turned.
    Rect WorldRect() const { return Space().ScreenBounds(); }
    // Screen pixels: bottom-left, bottom-right, top-right, top-left.
    void GetWorldCorners(Vec2 out[4]) const { Space().Corners(out); }
    bool ContainsScreenPoint(Vec2 screenPoint) const { return Space().ContainsScreenPoint(screenPoint); }
    ElementSpace Space() const;
};

} // namespace platform
