// What the fuzz targets share: a scratch folder per process, the real data folder, and a quiet
// log (every input logs errors; echoing them would cost more than the code under test).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/log/Log.h"

namespace fuzz {

// The source tree's content folder, as the tests read it.
inline std::string ContentDir() { return TIDEWAY_SOURCE_CONTENT; }

// A folder under the system's temp folder for this process, removed at exit.
inline const std::string& ScratchDir() {
    // Never freed: the exit handler that removes the folder runs after static destructors.
    static const std::string* dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tideway-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        auto* path = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return path;
    }();
    return *dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void QuietLog() { platform::SetLogEcho(false); }

// Problems are kept until read; drop them after every input so that memory stays flat.
inline void ForgetLoggedProblems() { (void)platform::TakeLoggedProblems(); }

} // namespace fuzz
