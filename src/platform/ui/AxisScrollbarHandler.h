// Drives a virtual axis from the Scrollbar on the same object: the bar's 0 … 1 is the axis's
// -1 … +1, so a vertical throttle lever writing "Vertical" reads full astern at the bottom,
// stop in the middle and full ahead at the top. Only notified changes reach the axis: code that
// moves the lever to show an axis set elsewhere uses SetValueWithoutNotify and must not write
// the axis back.
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace platform {

class Scrollbar;

class AxisScrollbarHandler : public Component {
public:
    std::string axisName = "Vertical";

    static void Reflect(Registrar<AxisScrollbarHandler>& r);

    // The axis for a bar value; callable by name, so scene data can stop with 0.5.
    void HandleInput(float value);
    // Where the bar shows an axis value: for code that puts the lever where the axis is.
    static float AxisToScrollbarValue(float axis);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // Quiet until Start: in code the Scrollbar may be added after this handler.
    void Attach(bool warnIfMissing);

    Ref<Scrollbar> scrollbar_;
    int listener_ = 0;
    bool started_ = false;
    bool warnedNoScrollbar_ = false;
    bool warnedNoName_ = false;
};

} // namespace platform
