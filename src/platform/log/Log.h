// The engine's log: everything goes to stderr; warnings and errors are also kept
// so that the driver and the tests can read what went wrong since they last looked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

// Warnings and errors since the last call, oldest first; clears them.
std::vector<LogLine> TakeLoggedProblems();

// Silences stderr output (benchmarks, noisy tests); problems are still kept.
void SetLogEcho(bool echo);

} // namespace platform
