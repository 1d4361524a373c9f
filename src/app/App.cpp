#include "app/App.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/PrefsPaths.h"

namespace app {

int App::Init(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tideway: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    options_ = *options;
    if (options_.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!options_.headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland)) {
            std::fprintf(stderr,
                         "tideway: the game window needs a display (none found: DISPLAY and WAYLAND_DISPLAY are "
                         "unset).\nRun it headless instead, for example:\n"
                         "  build/release/tideway --headless --seconds 10\n"
                         "  build/release/tideway --headless --driver   (automation, see docs/driver.md)\n");
            return 1;
        }
        std::fprintf(stderr, "tideway: this build has no window host yet; run it with --headless "
                             "(see README.md)\n");
        return 1;
    }

    auto dataDir = platform::Content::Locate(options_.dataDir, argc > 0 ? argv[0] : "");
    if (!dataDir) {
        std::fprintf(stderr, "tideway: no data folder found (a folder \"content\" with a %s file); "
                             "give one with --data-dir\n",
                     platform::Content::kMarkerFile);
        return 1;
    }
    RegisterGameBehaviours();
    const std::string prefsDir = options_.prefsDir.empty() ? platform::DefaultPrefsDirectory() : options_.prefsDir;
    engine_ = std::make_unique<platform::Engine>(std::make_unique<platform::FilePrefStore>(prefsDir));
    if (!engine_->OpenContent(*dataDir)) {
        return 1;
    }
    frameSeconds_ = 1.0 / options_.fps;
    engine_->input().SetScreenSize(options_.screenWidth, options_.screenHeight);

    if (options_.driver) {
        driver_ = std::make_unique<Driver>(*engine_, frameSeconds_);
        // Answers alone go to stdout; a scene is loaded only when asked.
        return -1;
    }
    const std::string scene = options_.scene.empty() ? engine_->content().StartScene() : options_.scene;
    if (!engine_->LoadSceneNow(scene)) {
        std::fprintf(stderr, "tideway: scene \"%s\" could not be entered\n", scene.c_str());
        return 1;
    }
    if (options_.seconds >= 0) {
        // Game seconds: a lowered time scale makes the run longer; a frozen one is cut off.
        framesLeft_ = static_cast<long>(std::ceil(options_.seconds * options_.fps - 1e-9)) * 100 + 100;
    }
    return -1;
}

bool App::Iterate() { return driver_ ? IterateDriver() : IterateHeadless(); }

bool App::IterateHeadless() {
    if (engine_->system().QuitRequested()) {
        return false;
    }
    if (options_.seconds >= 0 && engine_->time().time >= options_.seconds - 1e-9) {
        return false;
    }
    if (framesLeft_ == 0) {
        platform::LogWarning("game time stood still (time scale 0?); stopping the headless run");
        return false;
    }
    engine_->Frame(frameSeconds_);
    if (framesLeft_ > 0) {
        --framesLeft_;
    }
    return true;
}

bool App::IterateDriver() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        return false;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
        return true;
    }
    std::cout << driver_->HandleLine(line) << '\n' << std::flush;
    return !driver_->QuitRequested();
}

int App::Quit() {
    if (engine_) {
        platform::LogInfo("ran " + std::to_string(engine_->time().frameCount) + " frames, " +
                          std::to_string(engine_->time().time) + " s of game time");
    }
    driver_.reset();
    engine_.reset();
    return exitCode_;
}

} // namespace app
