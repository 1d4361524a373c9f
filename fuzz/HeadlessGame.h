// The real game, headless, started once per fuzzing process: the real content, sounds and
// fonts, prefs in the scratch folder. Inputs then run against it one after another, so a
// crash may depend on what earlier inputs left behind; libFuzzer keeps the last inputs.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/App.h"

namespace fuzz {

inline app::App& Game(const char* argv0 = "tideway") {
    static app::App* game = [argv0] {
        QuietLog();
        auto* made = new app::App; // lives until the process ends: its hooks outlast every input
        std::vector<std::string> args = {argv0,        "--headless",      "--fps",       "60", "--data-dir",
                                         ContentDir(), "--prefs-dir", ScratchDir() + "/prefs"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        if (made->Init(static_cast<int>(argv.size()), argv.data()) != -1) {
            std::abort();
        }
        ForgetLoggedProblems();
        return made;
    }();
    return *game;
}

} // namespace fuzz
