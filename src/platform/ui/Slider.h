// A value between minValue and maxValue set by dragging: the fill rectangle stretches from
// the start to the value and the handle sits at the value (both by their anchors, within
// their parents). Pressing on the handle keeps the grip point; pressing elsewhere on the
// slider jumps there. Changes by the player or by SetValue run onValueChanged (persistent
// handlers get the value unless they give their own argument); SetValueWithoutNotify and the
// `value` field written directly do not.
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDirection.h"
#include "platform/ui/UiHandler.h"

#include <functional>
#include <vector>

namespace platform {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    UiDirection direction = UiDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<UiHandler> onValueChanged;

    static void Reflect(Registrar<Slider>& r);

    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    int AddValueListener(std::function<void(float)> fn) { return listeners_.Add(std::move(fn)); }
    void RemoveValueListener(int id) { listeners_.Remove(id); }

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    const Transform& DragArea() const;
    void DragTo(Vec2 screenPoint);

    UiListeners<float> listeners_;
    Vec2 grip_;
};

} // namespace platform
