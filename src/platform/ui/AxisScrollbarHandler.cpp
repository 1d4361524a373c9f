/*
 * Subscribes to the Scrollbar on the same object while enabled and writes each value it reports to
 * a named input axis. OnEnable registers the axis and tries to attach; Start tries again and
 * reports a missing bar; OnDisable takes the listener off.
 */
#include "platform/ui/AxisScrollbarHandler.h"

#include "platform/engine/Services.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Scrollbar.h"

#include <cmath>

namespace platform {

void AxisScrollbarHandler::Reflect(Registrar<AxisScrollbarHandler>& r) {
    r.Field<&AxisScrollbarHandler::axisName>("axisName")
        .Method<&AxisScrollbarHandler::HandleInput>("HandleInput");
}

float AxisScrollbarHandler::AxisToScrollbarValue(float axis) {
    // NaN puts the lever in the middle, the place of axis 0.
    if (std::isnan(axis)) {
        return 0.5f;
    }
    return Mathf::Clamp01((axis + 1) / 2);
}

void AxisScrollbarHandler::HandleInput(float value) {
    if (axisName.empty()) {
        if (!warnedNoName_) {
            warnedNoName_ = true;
            LogWarning(World::PathOf(gameObject()) +
                       ": AxisScrollbarHandler has no axisName; nothing is written");
        }
        return;
    }
    // Not clamped here: 0.75 gives 0.5, and a value of 2 passed by name would give 3.
    GetInput().Axes().Set(axisName, 2 * value - 1);
}

void AxisScrollbarHandler::OnEnable() {
    if (!axisName.empty()) {
        GetInput().Axes().Register(axisName);
    }
    // Quiet on the first enabling, when started_ is still false; a later enabling may warn.
    Attach(started_);
}

void AxisScrollbarHandler::Start() {
    started_ = true;
    Attach(true);
}

void AxisScrollbarHandler::Attach(bool warnIfMissing) {
    // Both are tested, so that after the old bar is gone the next enabling can attach to a new
    // one.
    if (listener_ != 0 && scrollbar_) {
        return;
    }
    Scrollbar* bar = GetComponent<Scrollbar>();
    if (!bar) {
        if (warnIfMissing && !warnedNoScrollbar_) {
            warnedNoScrollbar_ = true;
            LogWarning(
                World::PathOf(gameObject()) +
                ": AxisScrollbarHandler has no Scrollbar on its object; only HandleInput sets the axis");
        }
        return;
    }
    scrollbar_ = bar;
    // By handle: a listener outliving this component must not reach it.
    Ref<AxisScrollbarHandler> self(this);
    listener_ = bar->AddValueListener([self](float value) {
        if (AxisScrollbarHandler* h = self.get()) {
            h->HandleInput(value);
        }
    });
}

void AxisScrollbarHandler::OnDisable() {
    if (Scrollbar* bar = scrollbar_.get(); bar && listener_ != 0) {
        bar->RemoveValueListener(listener_);
    }
    listener_ = 0;
    scrollbar_ = nullptr;
}

} // namespace platform
