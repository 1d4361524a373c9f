// The driver's request handling on any lines, against the real game headless. Each input is
// a short session: up to 64 lines, each answered as the driver answers a script.
//
// Kept short and inside the scratch folder: lines that would run more than a few frames are
// dropped, and so are screenshots (their paths are the caller's to choose).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "HeadlessGame.h"

namespace {

constexpr int kMaxLines = 64;
constexpr double kMaxFrames = 4;

// Also catches a "screenshot" spelt with escapes, which the plain text search misses.
bool Dropped(const std::string& line) {
    if (line.find("screenshot") != std::string::npos) {
        return true;
    }
    const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
    if (!request.is_object()) {
        return false;
    }
    if (auto cmd = request.find("cmd"); cmd != request.end() && *cmd == "screenshot") {
        return true;
    }
    auto tooMany = [&](const char* key, double limit) {
        auto it = request.find(key);
        return it != request.end() && it->is_number() && !(it->get<double>() <= limit);
    };
    return tooMany("frames", kMaxFrames) || tooMany("seconds", kMaxFrames / 60);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Game((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::App& game = fuzz::Game();
    game.engine().time().timeScale = 1; // an earlier input's pause stays out of this one
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    for (size_t start = 0; start <= text.size() && lines < kMaxLines; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        if (Dropped(line)) {
            continue;
        }
        const std::string answer = game.AnswerRequest(line);
        const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("ok")) {
            std::abort(); // every answer is one JSON object with "ok"
        }
    }
    fuzz::ForgetLoggedProblems();
    return 0;
}
