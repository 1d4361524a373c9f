// Every front-end screen on the three shapes of phone the game is made for (16:9, 20:9, 4:3):
// each button that can be tapped lies wholly on the screen (inside what a notch leaves) and is at
// least 9 mm across on a 6-inch phone of that shape, and no text box runs off the screen.
#include "platform/ui/Button.h"
#include "platform/ui/ElementSpace.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenario/GameRun.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using scenario::GameRun;
using scenario::PrefsFolder;

struct Shape {
    const char* name;
    int width, height;
    platform::Input::Insets safe; // what a notch, rounded corners or the home bar cover
};
// The last: a 20:9 phone held sideways with its notch on the left and rounded corners, as a
// browser reports them through the page's safe area.
const Shape kShapes[] = {{"16:9", 1920, 1080, {}},
                         {"20:9", 2400, 1080, {}},
                         {"4:3", 1440, 1080, {}},
                         {"20:9 with a notch", 2400, 1080, {132, 96, 63, 0}}};

// 9 mm in pixels on a phone of this shape whose screen is 6 inches across the diagonal.
float NineMillimetres(const Shape& s) {
    const float ppi = std::hypot(static_cast<float>(s.width), static_cast<float>(s.height)) / 6.0f;
    return 9.0f / 25.4f * ppi;
}

bool Inside(const platform::Rect& r, const Shape& s) {
    constexpr float kSlack = 0.5f;
    return r.x >= s.safe.left - kSlack && r.y >= s.safe.bottom - kSlack &&
           r.x + r.width <= s.width - s.safe.right + kSlack && r.y + r.height <= s.height - s.safe.top + kSlack;
}

// Checks what is on the screen now, on each shape in turn.
void CheckScreen(GameRun& run, const std::string& screen, bool hasButtons = true) {
    for (const Shape& shape : kShapes) {
        run.engine().input().SetScreenSize(shape.width, shape.height);
        run.engine().input().SetSafeArea(shape.safe);
        run.Frames(1);
        int buttons = 0;
        for (auto* button : run.engine().world().FindObjectsOfType<platform::Button>(false)) {
            auto* rect = button->gameObject().GetComponent<platform::RectTransform>();
            const platform::Rect r = rect ? rect->WorldRect() : platform::Rect{};
            if (!button->isActiveAndEnabled() || r.width * r.height < 1) {
                continue; // hidden or shrunk to nothing (a pop-up still closed)
            }
            ++buttons;
            const std::string name = platform::World::PathOf(button->gameObject());
            EXPECT_TRUE(Inside(r, shape))
                << screen << " on " << shape.name << ": " << name << " runs off the screen";
            EXPECT_GE(std::min(r.width, r.height), NineMillimetres(shape))
                << screen << " on " << shape.name << ": " << name << " is " << std::min(r.width, r.height)
                << " px across, expected at least 9 mm (" << NineMillimetres(shape) << " px)";
        }
        EXPECT_TRUE(buttons > 0 || !hasButtons) << screen << " on " << shape.name << ": nothing to tap";
        for (auto* text : run.engine().world().FindObjectsOfType<platform::Text>(false)) {
            if (!text->isActiveAndEnabled() || text->text.empty()) {
                continue;
            }
            // The words as laid out, in screen pixels (a text box may be wider than its words).
            const platform::ElementSpace space = platform::ComputeElementSpace(text->transform());
            const platform::Rect b = text->Layout(space.local).bounds;
            const platform::Vec2 a = space.toScreen.Apply({b.x, b.y});
            const platform::Vec2 c = space.toScreen.Apply({b.x + b.width, b.y + b.height});
            const platform::Rect words{std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x),
                                       std::fabs(c.y - a.y)};
            EXPECT_TRUE(words.width * words.height < 1 || Inside(words, shape))
                << screen << " on " << shape.name << ": \"" << text->text << "\" ("
                << platform::World::PathOf(text->gameObject()) << ") runs off the screen";
        }
    }
    run.engine().input().SetScreenSize(1920, 1080);
    run.engine().input().SetSafeArea({});
}

TEST(FrontEndLayout, EveryScreenFitsEveryPhoneShape) {
    PrefsFolder prefs;
    GameRun run(prefs, {});
    run.Frames(1);
    CheckScreen(run, "the privacy pop-up");
    ASSERT_TRUE(run.Click("Splash/PrivacyPopUp/Card/Accept"));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Menu"; }, 1));
    run.Seconds(4.5);
    CheckScreen(run, "the menu");
    ASSERT_TRUE(run.Click("MenuCanvas/SettingsBtn"));
    run.Seconds(0.7);
    CheckScreen(run, "the settings page");
    ASSERT_TRUE(run.Click("MenuCanvas/Settings/Card/Close"));
    ASSERT_TRUE(run.Click("MenuCanvas/CreditsBtn"));
    run.Seconds(0.7);
    CheckScreen(run, "the credits page");

    run.engine().prefs().SetInt("TotalLevelUnlocked", 9);
    run.engine().LoadScene("LevelSelection");
    run.Seconds(3.1);
    CheckScreen(run, "level selection");
    ASSERT_TRUE(run.Click("LevelSelectionCanvas/Tabs/Level2/Open"));
    run.Seconds(1.1);
    CheckScreen(run, "the level pop-up");

    run.engine().LoadScene("ShipSelection");
    run.Seconds(3.1);
    CheckScreen(run, "the garage, on a free ship");
    ASSERT_TRUE(run.Click("GarageCanvas/RightArrow"));
    CheckScreen(run, "the garage, on a locked ship");
    ASSERT_TRUE(run.Click("GarageCanvas/Rate"));
    run.Seconds(1);
    CheckScreen(run, "the rate pop-up");
    ASSERT_TRUE(run.Click("GarageCanvas/SharePopUp/Card/Later"));
    ASSERT_TRUE(run.Click("GarageCanvas/Spin"));
    CheckScreen(run, "the lucky wheel");

    run.engine().LoadScene("Loading");
    run.Seconds(1);
    CheckScreen(run, "the loading screen", false);
}

} // namespace
