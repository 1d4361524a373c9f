/*
 * Lays out interface elements by walking from the root canvas, or the bare screen, down to the
 * element. ComputeElementSpace collects the ancestors, starts with the canvas or screen space and
 * applies ChildElementSpace once per level. Each step needs the finished space of its parent,
 * since anchors are fractions of the parent's rectangle and the maps are multiplied together.
 */
#include "platform/ui/ElementSpace.h"

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace platform {

void ElementSpace::Corners(Vec2 out[4]) const {
    out[0] = toScreen.Apply({local.xMin(), local.yMin()});
    out[1] = toScreen.Apply({local.xMax(), local.yMin()});
    out[2] = toScreen.Apply({local.xMax(), local.yMax()});
    out[3] = toScreen.Apply({local.xMin(), local.yMax()});
}

// Takes all four corners, because a turned or mirrored element may have its extremes at any of
// them.
Rect ElementSpace::ScreenBounds() const {
    Vec2 c[4];
    Corners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool ElementSpace::ContainsScreenPoint(Vec2 screenPoint) const {
    // InverseApply returns the local origin for a collapsed map, so without this check an element
    // with its pivot inside its rectangle would contain every point.
    if (!toScreen.Invertible()) {
        return false;
    }
    return local.Contains(ScreenToLocal(screenPoint));
}

Vec2 UiScreenSize() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        return {1920, 1080};
    }
    return {static_cast<float>(std::max(1, e->input().ScreenWidth())),
            static_cast<float>(std::max(1, e->input().ScreenHeight()))};
}

ElementSpace ScreenElementSpace(Vec2 screenSize) {
    ElementSpace s;
    s.local = {0, 0, screenSize.x, screenSize.y};
    return s;
}

ElementSpace CanvasElementSpace(const Canvas& canvas, Vec2 screenSize) {
    // A canvas fills the part of the screen nothing covers; the scene behind still fills it all.
    Input::Insets insets;
    if (Engine* e = Engine::CurrentOrNull()) {
        insets = e->input().SafeArea();
    }
    // Each inset is held to 40% of the screen, so opposite ones leave at least 20%: on a width of
    // 1000, at least 200 pixels.
    const float left = std::clamp(insets.left, 0.0f, screenSize.x * 0.4f);
    const float right = std::clamp(insets.right, 0.0f, screenSize.x * 0.4f);
    const float bottom = std::clamp(insets.bottom, 0.0f, screenSize.y * 0.4f);
    const float top = std::clamp(insets.top, 0.0f, screenSize.y * 0.4f);
    const Vec2 safe{screenSize.x - left - right, screenSize.y - bottom - top};
    // Scaled as for the whole screen, so that a notch moves widgets inward without shrinking them.
    float scale = canvas.ScaleFactor(screenSize);
    ElementSpace s;
    s.toScreen.ex = {scale, 0};
    s.toScreen.ey = {0, scale};
    s.toScreen.origin = {left, bottom};
    // With scale 2 and a left inset of 100 on a 2000 pixel wide screen, the canvas is 950 units
    // wide and starts at pixel 100.
    s.local = {0, 0, safe.x / scale, safe.y / scale};
    return s;
}

ElementSpace ChildElementSpace(const ElementSpace& parent, const Transform& child) {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
    if (const auto* rt = child.gameObject().GetComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
    }
    const Rect& p = parent.local;
    Vec2 lo{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    Vec2 hi{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    // Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give 380; with equal anchors the
    // difference is 0 and sizeDelta is the whole size.
    Vec2 size = (hi - lo) + sizeDelta;
    // The local position is an offset of the pivot from this point, which lies between the anchors
    // in the pivot's proportion.
    Vec2 reference{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    Vec3 position = child.localPosition();
    Vec2 pivotInParent = reference + Vec2{position.x, position.y};

    // Turning about x or y foreshortens the element as an orthographic view would.
    Quat q = child.localRotation();
    Vec3 scale = child.localScale();
    // Only x and y of the turned axes are kept below, so 60° about y halves the width.
    Vec3 ax = q * Vec3{scale.x, 0, 0};
    Vec3 ay = q * Vec3{0, scale.y, 0};
    Affine2 toParent{{ax.x, ax.y}, {ay.x, ay.y}, pivotInParent};

    ElementSpace s;
    s.toScreen = parent.toScreen * toParent;
    // The rectangle is placed around the pivot: width 380 and pivot 0.5 run from -190 to 190.
    s.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return s;
}

ElementSpace ComputeElementSpace(const Transform& element, Vec2 screenSize) {
    std::vector<const Transform*> chain;
    for (const Transform* t = &element; t; t = t->parent()) {
        chain.push_back(t);
    }
    // The chain runs from the element up to the root, so the highest index with a canvas is the
    // outermost.
    int top = -1;
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
        if (chain[i]->gameObject().GetComponent<Canvas>()) {
            top = i;
        }
    }
    ElementSpace s;
    int start;
    if (top >= 0) {
        s = CanvasElementSpace(*chain[top]->gameObject().GetComponent<Canvas>(), screenSize);
        // Skips the canvas's own Transform. If the element is that canvas, start is -1 and the
        // canvas space is returned as it is.
        start = top - 1;
    } else {
        s = ScreenElementSpace(screenSize);
        start = static_cast<int>(chain.size()) - 1;
    }
    for (int i = start; i >= 0; --i) {
        s = ChildElementSpace(s, *chain[i]);
    }
    return s;
}

ElementSpace ComputeElementSpace(const Transform& element) {
    return ComputeElementSpace(element, UiScreenSize());
}

} // namespace platform
