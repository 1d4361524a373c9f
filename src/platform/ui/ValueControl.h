// What scroll bars and sliders share: a value, the handlers told when it changes (persistent
// ones from data get the value unless they give their own argument; SetValueWithoutNotify and
// the `value` field written directly tell nobody), and keeping the picture in step with it.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiHandler.h"

namespace platform {

class ValueControl : public Selectable {
public:
    float value = 0;
    std::vector<UiHandler> onValueChanged;

    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    int AddValueListener(std::function<void(float)> fn) { return listeners_.Add(std::move(fn)); }
    void RemoveValueListener(int id) { listeners_.Remove(id); }

    void Awake() override;
    void LateUpdate() override;

protected:
    // The value as the control can hold it (range, steps, whole numbers).
    virtual float Clamped(float v) const = 0;
    virtual void UpdateVisuals() = 0;
    void Set(float v, bool notify);

private:
    UiListeners<float> listeners_;
};

} // namespace platform
