// Controls that follow a finger implement IPointerHandler next to their component base:
//
//   class SteeringWheel : public platform::Behaviour, public platform::IPointerHandler { … };
//
// The event system gives a press to the topmost raycast-target graphic under the finger and
// then to the nearest active, enabled pointer handler on that object or above it. That handler
// then owns the finger: it gets every OnDrag of the finger wherever it goes, OnPointerUp when it
// lifts, and OnPointerClick when it lifts over the same handler. Each finger is routed on its
// own, so one thumb can hold a lever while another presses a button.
#pragma once

#include "platform/math/Vec2.h"

namespace platform {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;      // screen pixels, origin bottom left
    Vec2 delta;         // movement since the last event of this finger
    Vec2 pressPosition; // where the finger went down
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    // Also when the touch is cancelled; then no click follows.
    virtual void OnPointerUp(const PointerEvent& e) {}
    virtual void OnPointerClick(const PointerEvent& e) {}
    // False while the control takes no input (a non-interactable button): it still catches the
    // press, so nothing under it gets it, but does nothing with it.
    virtual bool IsInteractable() const { return true; }
};

} // namespace platform
