// The folders the build writes beside the game (fonts, sounds, voice), for tests that load
// the game's assets without starting the game.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

inline std::string BuildFolder(const char* name) {
    return (std::filesystem::path(TIDEWAY_BINARY).parent_path() / name).string();
}

} // namespace testing_support
