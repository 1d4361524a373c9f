// A value between minValue and maxValue set by dragging: the fill rectangle stretches from
// the start to the value and the handle sits at the value (both by their anchors, within
// their parents). Pressing on the handle keeps the grip point; pressing elsewhere on the
// slider jumps there. Changes by the player or by SetValue run onValueChanged (persistent
// handlers get the value unless they give their own argument); SetValueWithoutNotify and the
// `value` field written directly do not.
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ValueControl.h"
#include "platform/ui/UiDirection.h"
#include "platform/ui/UiHandler.h"

#include <functional>
#include <vector>

namespace platform {

class Slider : public ValueControl {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiDirection direction = UiDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    static void Reflect(Registrar<Slider>& r);

    float normalizedValue() const;
    void SetNormalizedValue(float n);


    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Clamped(float v) const override;
    void UpdateVisuals() override;
    const Transform& DragArea() const;
    void DragTo(Vec2 screenPoint);

    Vec2 grip_;
};

} // namespace platform
