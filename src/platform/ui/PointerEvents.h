// Runs handlers from scene data when a finger (or the mouse) goes down on the element and when
// it lifts again, wherever it lifts: for controls that act while held, such as a camera that
// turns only while the player's finger is on the picture.
//
//   {"type": "PointerEvents",
//    "onPointerDown": [{"target": "Cam", "component": "DragCamera", "method": "EnableDrag", "argument":
//    "true"}], "onPointerUp":   [{"target": "Cam", "component": "DragCamera", "method": "EnableDrag",
//    "argument": "false"}]}
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiHandler.h"

#include <vector>

namespace platform {

class PointerEvents : public Component, public IPointerHandler {
public:
    std::vector<UiHandler> onPointerDown;
    std::vector<UiHandler> onPointerUp; // also when the touch is cancelled

    static void Reflect(Registrar<PointerEvents>& r);

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
};

} // namespace platform
