// Something an interface element shows: an image or a text. Graphics draw in hierarchy
// order within their canvas, and those that are raycast targets catch touches (the topmost
// one under a finger gets the press, which then goes to the nearest pointer handler on it or
// above it: a button's label presses the button).
#pragma once

#include "platform/math/Color.h"
#include "platform/render/DrawList2D.h"
#include "platform/scene/Component.h"
#include "platform/ui/ElementSpace.h"

namespace platform {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Set by the widget that drives this graphic (button states); multiplied into `color`.
    // Not saved: it follows the widget's state.
    void SetTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    Color DrawColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }

    // Called for every graphic of a frame before any draws: work that may change shared
    // textures (baking text sizes) happens here.
    virtual void Prepare(const ElementSpace& space) {}
    // Appends this graphic's quads for the given placement.
    virtual void Populate(DrawList2D& list, const ElementSpace& space) const = 0;
    // Whether a screen point hits this graphic; by default anywhere in its rectangle.
    virtual bool Hit(const ElementSpace& space, Vec2 screenPoint) const {
        return space.ContainsScreenPoint(screenPoint);
    }

private:
    Color tint_ = Color::White();
};

} // namespace platform
