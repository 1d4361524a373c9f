// A handle that slides along a track: `value` 0 … 1 is where it is, `size` 0 … 1 how much of
// the track it covers (its anchors within its parent, the track, are set from both). Dragging
// the handle keeps the grip point; pressing on the track elsewhere centres the handle there.
// With numberOfSteps > 1 the value snaps to that many evenly spaced steps. onValueChanged
// runs as on a slider; SetValueWithoutNotify does not run it.
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ValueControl.h"
#include "platform/ui/UiDirection.h"
#include "platform/ui/UiHandler.h"

#include <functional>
#include <vector>

namespace platform {

class Scrollbar : public ValueControl {
public:
    Ref<RectTransform> handleRect;
    UiDirection direction = UiDirection::LeftToRight;
    float size = 0.2f;
    int numberOfSteps = 0;

    static void Reflect(Registrar<Scrollbar>& r);



    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Clamped(float v) const override;
    void UpdateVisuals() override;
    const Transform& Track() const;
    void DragTo(Vec2 screenPoint);

    float grip_ = 0;
};

} // namespace platform
