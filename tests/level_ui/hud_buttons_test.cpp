// The HUD manager's buttons: the in-level button table by name, and the view-switch button's
// cycle of view indices.
#include <gtest/gtest.h>

#include "level_ui/LevelTestSupport.h"

namespace {

using leveltest::LevelParts;
using leveltest::LevelScene;

// Presses HUD buttons by name in a fresh level per row and compares the time scale, the horn sound
// and the active scene with a table. A second test follows the view index, which the view button
// advances even with no view switcher present.
struct ButtonCase {
    const char* name;
    float timeScaleAfter; // pressed at a time scale of 0.01
    int horns;
    const char* sceneAfter; // "" when the level stays
};

const ButtonCase kButtons[] = {
    {"steer", 0.01f, 0, ""},    {"stopBtn", 0.01f, 0, ""},  {"hornBtn", 0.01f, 1, ""},
    {"pCLOSE", 1, 0, ""},       {"pNEXT", 1, 0, ""},        {"pHOME", 1, 0, "Menu"},
    {"pRETRY", 1, 0, "Level1"}, {"Throttle", 0.01f, 0, ""}, {"", 0.01f, 0, ""},
};

TEST(HudButtons, EachButtonNameDoesWhatItsRowSays) {
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(std::string("button \"") + c.name + "\"");
        LevelScene level;
        LevelParts& parts = level.Build();
        // The first frame starts the level's own sounds, so it runs before the log is emptied.
        level.engine.Frame(1.0 / 60);
        level.TakePlays();
        platform::Ref<game::IngameUiManager> hud = parts.hud;
        // Starting from 0.01 separates the buttons that restore the scale to 1 from those that
        // leave it alone.
        platform::Time::SetTimeScale(0.01f);

        hud->OnButtonClick(c.name);
        EXPECT_EQ(platform::Time::timeScale(), c.timeScaleAfter);
        level.engine.Frame(1.0 / 60);
        EXPECT_EQ(level.CountPlays("HORN"), c.horns);
        if (*c.sceneAfter) {
            EXPECT_EQ(level.engine.ActiveSceneName(), c.sceneAfter);
            EXPECT_FALSE(hud) << "the level's HUD goes with the old scene";
        } else {
            EXPECT_TRUE(hud) << "the level stays";
        }
        EXPECT_EQ(leveltest::ProblemsText(), "");
    }
}

TEST(HudButtons, TheViewButtonCyclesThroughTheFourViews) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.engine.Frame(1.0 / 60);
    std::vector<int> seen;
    // Five presses go one beyond a full cycle: from 0 the index runs 1, 2, 3, wraps to 0 and
    // reaches 1 again.
    for (int i = 0; i < 5; ++i) {
        parts.hud->SwitchCamCount();
        seen.push_back(parts.hud->camCount);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1})) << "without a view switcher the index still moves";
    EXPECT_TRUE(parts.hud->CallMethod("SwitchCamCount")) << "bound by name in the scene data";
}

} // namespace
