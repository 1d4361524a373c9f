// Named axes that controls write and behaviours read, e.g. the throttle axis "Vertical".
// An axis exists once registered or first set; reading an unknown axis gives 0.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

class VirtualAxes {
public:
    void Register(const std::string& name, float initial = 0);
    bool Exists(const std::string& name) const { return values_.count(name) != 0; }
    void Set(const std::string& name, float value); // clamped to -1 … 1, registers if needed
    float Get(const std::string& name) const;       // 0 for an unknown name
    std::optional<float> Find(const std::string& name) const;
    void Unregister(const std::string& name);
    const std::map<std::string, float>& All() const { return values_; }

private:
    std::map<std::string, float> values_;
};

} // namespace platform
