// Small helpers shared by the engine tests: stepping frames and reading logged problems.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace enginetest {

constexpr double kFrame60 = 1.0 / 60;

inline void RunFrames(platform::Engine& engine, int count, double seconds = kFrame60) {
    for (int i = 0; i < count; ++i) {
        engine.Frame(seconds);
    }
}

inline std::string Join(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        out += (i ? ", " : "") + items[i];
    }
    return out + "]";
}

// Every warning and error logged since the last call, one per line.
inline std::string TakeProblemsText() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

} // namespace enginetest
