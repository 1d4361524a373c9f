// Named axes shared between on-screen controls and the behaviours that read them.
#include "platform/input/VirtualAxes.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

float ClampAxis(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    return std::clamp(value, -1.0f, 1.0f);
}

} // namespace

void VirtualAxes::Register(const std::string& name, float initial) {
    if (name.empty()) {
        LogWarning("VirtualAxes::Register: empty axis name; ignored");
        return;
    }
    // A control registered again (a scene reloaded) keeps the value the axis already has, so
    // that a throttle held through the reload does not snap back.
    values_.emplace(name, ClampAxis(initial));
}

void VirtualAxes::Set(const std::string& name, float value) {
    if (name.empty()) {
        LogWarning("VirtualAxes::Set: empty axis name; ignored");
        return;
    }
    values_[name] = ClampAxis(value);
}

float VirtualAxes::Get(const std::string& name) const {
    return Find(name).value_or(0.0f);
}

std::optional<float> VirtualAxes::Find(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void VirtualAxes::Unregister(const std::string& name) {
    values_.erase(name);
}

} // namespace platform
