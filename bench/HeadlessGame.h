// A level (by number) or a scene (by name) of the real game played headless, with prefs in a
// throw-away folder. The built sounds, voices and fonts are looked for beside the game binary
// of this build, or beside $TIDEWAY_GAME_BINARY when that is set.
#pragma once

#include <string>
#include <vector>

#include "app/App.h"

namespace bench {

class HeadlessGame {
public:
    explicit HeadlessGame(std::vector<std::string> options, int fps = 30);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
    bool started() const { return started_; }
    void Frame() { app_.Iterate(); }
    platform::Engine& engine() { return app_.engine(); }

private:
    std::string prefs_;
    std::vector<std::string> args_;
    app::App app_;
    bool started_ = false;
};

} // namespace bench
