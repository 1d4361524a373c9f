// Command-line options of the game binary.
#pragma once

#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool driver = false;
    std::string scene;         // empty: the project's start scene
    int level = 0;             // > 0: start that level directly, as level selection would
    double seconds = -1;       // headless: game seconds to run; < 0 runs until quit
    int fps = 60;              // headless fixed frame rate
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string dataDir;
    std::string prefsDir;
    std::string screenshot;
    bool fullscreen = true;
    bool sizeGiven = false;
    bool help = false;
    bool showFps = false;      // a frame-time read-out over every scene
};

// Parses argv; nullopt with `error` set for bad options.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

} // namespace app
