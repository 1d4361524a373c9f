// The game as a host runs it: Init once, Iterate once per frame until it returns false,
// then Quit. Written as frame functions rather than a loop so that a browser can drive it.
#pragma once

#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Options.h"
#include "platform/engine/Engine.h"

namespace app {

class App {
public:
    // Returns -1 to go on, or the process exit code.
    int Init(int argc, char** argv);
    bool Iterate();
    int Quit();

    platform::Engine& engine() { return *engine_; }

private:
    bool IterateHeadless();
    bool IterateDriver();

    Options options_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<Driver> driver_;
    double frameSeconds_ = 1.0 / 60;
    long framesLeft_ = -1;
    int exitCode_ = 0;
};

// Registers every behaviour class of the game; safe to call more than once.
void RegisterGameBehaviours();

} // namespace app
