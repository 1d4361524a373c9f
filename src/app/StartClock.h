// Times the steps of the game's start, for one line in the log: a slow start on a phone is
// found by reading which step took the time.
#pragma once

#include <chrono>
#include <string>

namespace app {

class StartClock {
public:
    // Ends the step running since the last lap (or since the clock was made).
    void Lap(const char* step) {
        const auto now = std::chrono::steady_clock::now();
        summary_ += (summary_.empty() ? "" : ", ") + std::string(step) + " " + Milliseconds(last_, now);
        last_ = now;
    }
    std::string Summary() const {
        return "started in " + Milliseconds(start_, std::chrono::steady_clock::now()) + " (" + summary_ + ")";
    }

private:
    static std::string Milliseconds(std::chrono::steady_clock::time_point from,
                                    std::chrono::steady_clock::time_point to) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count()) +
               " ms";
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_ = start_;
    std::string summary_;
};

} // namespace app
