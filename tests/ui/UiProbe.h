// A behaviour for widget handlers to call by name; it records each call.
#pragma once

#include "platform/Behaviours.h"

#include <string>
#include <vector>

namespace uitest {

// Appends a line to calls for each handler run, holding the method's name and its argument, so a
// test can compare order and values as text. Reflect binds the names to the methods, and Register
// puts the type in the global registry.
class UiProbe : public platform::Behaviour {
public:
    std::vector<std::string> calls;

    static void Reflect(platform::Registrar<UiProbe>& r) {
        r.Method<&UiProbe::Hit>("Hit")
            .Method<&UiProbe::Named>("Named")
            .Method<&UiProbe::Count>("Count")
            .Method<&UiProbe::Value>("Value")
            .Method<&UiProbe::Later>("Later");
    }
    static void Register() { platform::TypeRegistry::Global().Register<UiProbe>("UiProbe"); }

    void Hit() { calls.push_back("Hit"); }
    void Named(std::string s) { calls.push_back("Named:" + s); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    // Cuts to four characters without rounding: 0.5 gives "0.50", 12.39 gives "12.3".
    void Value(float v) { calls.push_back("Value:" + std::to_string(v).substr(0, 4)); }
    platform::Routine Later(int n) {
        calls.push_back("Later:" + std::to_string(n));
        // The second entry lands only once the routine is resumed after this wait.
        co_await platform::NextFrame();
        calls.push_back("Later done");
    }
};

// Hit then Count(3) gives "[Hit, Count:3]"; no calls give "[]".
inline std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) {
        out += (out.empty() ? "" : ", ") + s;
    }
    return "[" + out + "]";
}

} // namespace uitest
