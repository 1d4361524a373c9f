/*
 * Converts between a value in a configurable range, its 0 to 1 position, and the anchors of a fill
 * and a handle. Input runs from OnPointerDown or OnDrag to DragTo, which measures the finger along
 * the drag area and hands a normalized position to SetNormalizedValue. UpdateVisuals goes the
 * other way, from value to anchors. The grip set on the first press is used by the drags that
 * follow.
 */
#include "platform/ui/Slider.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Slider::Reflect(Registrar<Slider>& r) {
    ReflectSelectable(r);
    r.Field<&Slider::minValue>("minValue")
        .Field<&Slider::maxValue>("maxValue")
        .Field<&Slider::wholeNumbers>("wholeNumbers")
        .Field<&Slider::value>("value")
        .Field<&Slider::direction>("direction")
        .Field<&Slider::fillRect>("fillRect")
        .Field<&Slider::handleRect>("handleRect")
        .Field<&Slider::onValueChanged>("onValueChanged");
}

float Slider::Clamped(float v) const {
    // minValue may be the larger of the two, so the limits are sorted before clamping. A value
    // that is not finite becomes the lower limit.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::isfinite(v) ? Mathf::Clamp(v, lo, hi) : lo;
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Equal limits leave no range to measure within, so the position is taken as 0.
    return minValue == maxValue ? 0.0f : Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::Lerp(minValue, maxValue, Mathf::Clamp01(n)));
}

void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction);
    const bool reversed = IsReversed(direction);
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        // Only one anchor moves, so the fill stays attached to its starting edge: at 0.25 it spans
        // 0 to 0.25, or 0.75 to 1 when reversed.
        if (reversed) {
            AxisRef(fill->anchorMin, axis) = 1 - n;
        } else {
            AxisRef(fill->anchorMax, axis) = n;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        // Both anchors coincide on this axis, so the handle follows a point and does not stretch
        // with its parent.
        AxisRef(handle->anchorMin, axis) = AxisRef(handle->anchorMax, axis) = reversed ? 1 - n : n;
    }
}

// The rectangle the value is measured along: the handle's parent, else the fill's, else the slider.
const Transform& Slider::DragArea() const {
    if (RectTransform* handle = handleRect.get(); handle && handle->transform().parent()) {
        return *handle->transform().parent();
    }
    if (RectTransform* fill = fillRect.get(); fill && fill->transform().parent()) {
        return *fill->transform().parent();
    }
    return transform();
}

void Slider::OnPointerDown(const PointerEvent& e) {
    bool first = !IsPressed();
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || !first) {
        return;
    }
    grip_ = {};
    if (RectTransform* handle = handleRect.get()) {
        ElementSpace handleSpace = handle->Space();
        if (handleSpace.ContainsScreenPoint(e.position)) {
            ElementSpace area = ComputeElementSpace(DragArea());
            Vec2 handleCentre = area.ScreenToLocal(handleSpace.toScreen.Apply(handleSpace.local.center()));
            grip_ = area.ScreenToLocal(e.position) - handleCentre;
        }
    }
    // Also runs when the handle was hit: the grip cancels the distance from its centre to the
    // finger, so the handle does not jump.
    DragTo(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable() && e.fingerId == DrivingFinger()) {
        DragTo(e.position);
    }
}

void Slider::DragTo(Vec2 screenPoint) {
    ElementSpace area = ComputeElementSpace(DragArea());
    if (!area.toScreen.Invertible()) {
        return;
    }
    const int axis = AxisOf(direction);
    Vec2 local = area.ScreenToLocal(screenPoint) - grip_;
    // In an area from 0 to 200, a point at 50 gives 0.25, or 0.75 when reversed; limits of 0 and
    // 10 then make it 2.5 or 7.5.
    float n = Mathf::InverseLerp(AxisOfVec(area.local.min(), axis), AxisOfVec(area.local.max(), axis),
                                 AxisOfVec(local, axis));
    if (IsReversed(direction)) {
        n = 1 - n;
    }
    SetNormalizedValue(n);
}

} // namespace platform
