// Faults the soak player turned up, each pinned in the shortest play that shows it.
#include "level_ui/HelpManager.h"
#include "platform/log/Log.h"
#include "scenario/LevelRun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Problems() {
    std::string out;
    for (const platform::LogLine& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

// The tutorial's SKIP calls HideFaded with an empty name, which clears whichever step is up;
// an empty text argument is still an argument, so the press must reach it.
TEST(SoakFindings, TutorialSkipClearsTheStepAndSetsTheGameGoing) {
    scenario::LevelRun run(1);
    ASSERT_TRUE(run.started());
    auto* help = game::HelpManager::instance.get();
    ASSERT_NE(help, nullptr) << "Level1's HUD brings the tutorial overlay";
    help->showTutorial("camera");
    run.Frames(1);
    ASSERT_FLOAT_EQ(run.engine().time().timeScale, 0.1f) << "a tutorial step slows the game while it is read";
    Problems();

    EXPECT_TRUE(run.Click("HUD/HelpManager/Skip"));
    run.Frames(1);
    EXPECT_FLOAT_EQ(run.engine().time().timeScale, 1) << "expected SKIP to set the game going again";
    EXPECT_EQ(Problems(), "");
}

} // namespace
