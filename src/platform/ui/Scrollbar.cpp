/*
 * Turns presses and drags along a track into a value from 0 to 1, and that value into the handle's
 * anchors. A press on the handle only records the grip; a press elsewhere moves the handle at
 * once. Drags from the driving finger then go through DragTo, which subtracts the grip and passes
 * the new position to SetValue. Both directions of the conversion depend on size and direction.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <cmath>

namespace platform {

void Scrollbar::Reflect(Registrar<Scrollbar>& r) {
    ReflectSelectable(r);
    r.Field<&Scrollbar::handleRect>("handleRect")
        .Field<&Scrollbar::direction>("direction")
        .Field<&Scrollbar::value>("value")
        .Field<&Scrollbar::size>("size")
        .Field<&Scrollbar::numberOfSteps>("numberOfSteps")
        .Field<&Scrollbar::onValueChanged>("onValueChanged");
}

float Scrollbar::Clamped(float v) const {
    v = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
    // Five steps leave 4 gaps: 0.6 becomes 2.4, rounds to 2 and returns 0.5. With one step or
    // fewer the value stays continuous, which also avoids dividing by zero.
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.get();
    if (!handle) {
        return;
    }
    const int axis = AxisOf(direction);
    const float s = std::isfinite(size) ? Mathf::Clamp01(size) : 0.0f;
    // The handle travels only over the part of the track it does not cover. Value 0.25 with size
    // 0.2 gives start 0.2, so the anchors are 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    const float start = value * (1 - s);
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    if (IsReversed(direction)) {
        AxisRef(handle->anchorMin, axis) = 1 - start - s;
        AxisRef(handle->anchorMax, axis) = 1 - start;
    } else {
        AxisRef(handle->anchorMin, axis) = start;
        AxisRef(handle->anchorMax, axis) = start + s;
    }
}

const Transform& Scrollbar::Track() const {
    if (RectTransform* handle = handleRect.get(); handle && handle->transform().parent()) {
        return *handle->transform().parent();
    }
    return transform();
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
    // Read before the base call adds this finger, so that a second finger cannot reset the grip.
    bool first = !IsPressed();
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || !first) {
        return;
    }
    grip_ = 0;
    RectTransform* handle = handleRect.get();
    if (!handle) {
        return;
    }
    ElementSpace handleSpace = handle->Space();
    if (handleSpace.ContainsScreenPoint(e.position)) {
        ElementSpace track = ComputeElementSpace(Track());
        const int axis = AxisOf(direction);
        Vec2 centre = track.ScreenToLocal(handleSpace.toScreen.Apply(handleSpace.local.center()));
        grip_ = AxisOfVec(track.ScreenToLocal(e.position), axis) - AxisOfVec(centre, axis);
        return; // grabbing the handle does not move it
    }
    DragTo(e.position);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
    if (IsInteractable() && e.fingerId == DrivingFinger()) {
        DragTo(e.position);
    }
}

void Scrollbar::DragTo(Vec2 screenPoint) {
    ElementSpace track = ComputeElementSpace(Track());
    if (!track.toScreen.Invertible()) {
        return;
    }
    const int axis = AxisOf(direction);
    const float lo = AxisOfVec(track.local.min(), axis);
    const float length = AxisOfVec(track.local.size(), axis);
    const float s = Mathf::Clamp01(size);
    const float handleLength = length * s;
    const float remaining = length - handleLength;
    float cursor = AxisOfVec(track.ScreenToLocal(screenPoint), axis) - grip_;
    // On a track from 0 to 100 with size 0.2, the handle is 20 long and has 80 to travel; a cursor
    // at 50 puts its start at 40, giving 0.5.
    float fromStart = cursor - handleLength * 0.5f - lo;
    if (IsReversed(direction)) {
        fromStart = (lo + length) - cursor - handleLength * 0.5f;
    }
    SetValue(remaining > 0 ? fromStart / remaining : 0);
}

} // namespace platform
