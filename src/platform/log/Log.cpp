/*
 * Funnels every message through one writer, which echoes it to stderr unless silenced and keeps
 * warnings and errors in a bounded list until a caller takes them.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace platform {
namespace {

// Bounded so that a run that logs every frame cannot grow without end.
constexpr size_t kMaxKeptProblems = 1000;

std::vector<LogLine>& Kept() {
    static std::vector<LogLine> kept;
    return kept;
}

bool& Echo() {
    static bool echo = true;
    return echo;
}

void Write(LogLevel level, std::string_view text) {
    // Indexed by the level's numeric value, so the order must match LogLevel.
    static const char* const prefixes[] = {"info", "warning", "error"};
    if (Echo()) {
        // The explicit length is needed because a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", prefixes[static_cast<int>(level)], static_cast<int>(text.size()),
                     text.data());
    }
    if (level == LogLevel::Info) {
        return;
    }
    auto& kept = Kept();
    // At 1000 kept lines the oldest makes room.
    if (kept.size() >= kMaxKeptProblems) {
        kept.erase(kept.begin());
    }
    kept.push_back({level, std::string(text)});
}

} // namespace

void LogInfo(std::string_view text) { Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogLine> TakeLoggedProblems() {
    std::vector<LogLine> out;
    out.swap(Kept());
    return out;
}

void SetLogEcho(bool echo) { Echo() = echo; }

} // namespace platform
