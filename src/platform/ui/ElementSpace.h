// Where an interface element is on screen: its local rectangle (interface units, origin at
// its pivot) and the map from those units to screen pixels. Computed from the anchors of every
// element between it and its canvas, so it is always current; nothing is cached across frames.
//
// An object without a RectTransform inside an interface fills its parent (stretched anchors,
// centred pivot); its Transform still moves, scales and turns it. An element under no canvas
// is laid out on the bare screen at one pixel per unit.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/ui/Affine2.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class Transform;

struct ElementSpace {
    Affine2 toScreen;
    Rect local;

    // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
    void Corners(Vec2 out[4]) const;
    Rect ScreenBounds() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    Vec2 ScreenToLocal(Vec2 screenPoint) const { return toScreen.InverseApply(screenPoint); }
};

// The screen size the interface lays out for: the current engine's input, 1920 × 1080 without one.
Vec2 UiScreenSize();

ElementSpace ScreenElementSpace(Vec2 screenSize);
ElementSpace CanvasElementSpace(const Canvas& canvas, Vec2 screenSize);
// The space of `child` given the space of its parent.
ElementSpace ChildElementSpace(const ElementSpace& parent, const Transform& child);
// The space of any object, walking up to its root canvas.
ElementSpace ComputeElementSpace(const Transform& element, Vec2 screenSize);
ElementSpace ComputeElementSpace(const Transform& element);

} // namespace platform
