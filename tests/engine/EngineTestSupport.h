// Small helpers shared by the engine tests: stepping frames, reading logged problems, and a
// throw-away content folder for tests that need templates or scene files.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// A data folder in the temp directory, removed again with the object.
class ContentDir {
public:
    explicit ContentDir(const std::vector<std::string>& scenes) {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("tideway-engine-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        Write("tideway-content", "");
        std::string list;
        for (size_t i = 0; i < scenes.size(); ++i) {
            list += (i ? ", \"" : "\"") + scenes[i] + "\"";
        }
        Write("project.json", "{\"scenes\": [" + list + "]}");
    }
    ~ContentDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    void Write(const std::string& relativePath, const std::string& text) const {
        std::ofstream(dir_ / relativePath, std::ios::binary) << text;
    }
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

} // namespace enginetest
