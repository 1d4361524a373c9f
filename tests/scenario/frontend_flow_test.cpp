// The road from launch to a level, played headless through the real game with taps on the
// real buttons: the splash and its privacy pop-up, the menu's opening and its settings, level
// selection by progress, the information pop-up, the loading screen and the level it asks for.
#include "core/GameManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/IngameUiManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/log/Log.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenario/BuiltLevels.h"
#include "scenario/GameRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::LevelSelectionScript;
using scenario::GameRun;
using scenario::PrefsFolder;

const std::string kAccept = "Splash/PrivacyPopUp/Card/Accept";
const std::string kSettings = "MenuCanvas/Settings/Card/";
// No slash at the end, unlike the two paths around it: the tab's number is joined straight on, as
// in kTabs + "3" + "/Open".
const std::string kTabs = "LevelSelectionCanvas/Tabs/Level";
const std::string kPopUp = "LevelSelectionCanvas/PopUp/";

// A missing widget or image gives a text that names the path instead of a null access, so the
// comparison in the test fails with the place to look.
std::string SpriteOf(GameRun& run, const std::string& path) {
    auto* o = run.Find(path);
    auto* image = o ? o->GetComponent<platform::Image>() : nullptr;
    return image ? image->sprite.name : "(no image at " + path + ")";
}

std::string TextOf(GameRun& run, const std::string& path) {
    auto* o = run.Find(path);
    auto* text = o ? o->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "(no text at " + path + ")";
}

// The -1 stands for a key that was never written, which keeps it apart from a stored 0 such as
// music switched off.
int Pref(GameRun& run, const std::string& key) {
    return run.engine().prefs().GetInt(key, -1);
}

// Game seconds from now until `done` holds (at most `limit`); -1 if it never did.
double SecondsUntil(GameRun& run, const std::function<bool()>& done, double limit) {
    const double start = run.time();
    // Game time, not wall time, so the result does not depend on how fast the machine runs the
    // frames. The -1 of a wait that ran out falls outside the tolerances the tests allow: at 30
    // frames a second, 2.5 frames are about 0.08 s.
    return run.RunUntil(done, limit) ? run.time() - start : -1;
}

// Level selection opened on its own with this much progress, its fade over.
struct LevelSelectionRun {
    explicit LevelSelectionRun(int unlocked) : run(prefs, {"--scene", "LevelSelection"}) {
        // The progress goes into the store before the first frame is run, so that the tabs come up
        // with it.
        run.engine().prefs().SetInt("TotalLevelUnlocked", unlocked);
        run.Frames(1);
        run.Seconds(3);
    }
    // Taps tab n and waits until its pop-up has opened.
    void OpenTab(int n) {
        // A failed ASSERT_TRUE returns from this method alone, which is why it must stay void; the
        // calling test carries on after it.
        ASSERT_TRUE(run.Click(kTabs + std::to_string(n) + "/Open")) << "tab " << n;
        // The pop-up starts after 0.5 s and needs up to 0.43 s to open, 0.93 s in all, so 1.1 s
        // leaves a little over.
        run.Seconds(1.1);
    }
    // Must stay declared above the run: members are built in this order and destroyed in reverse,
    // so the folder is there before the run starts and outlives it.
    PrefsFolder prefs;
    GameRun run;
};

TEST(FrontEnd, FirstLaunchAcceptsPrivacyOpensTheMenuAndKeepsTheSettings) {
    // Both launches use this one folder. The inner block ends the first run before the second
    // begins, and the second then finds the privacy mark the first one stored.
    PrefsFolder prefs;
    {
        GameRun run(prefs, {});
        ASSERT_TRUE(run.started());
        run.Frames(1);
        EXPECT_EQ(run.Scene(), "Startup");
        EXPECT_TRUE(run.Active("Splash/PrivacyPopUp")) << "a fresh install shows the privacy notice";
        EXPECT_EQ(Pref(run, "privacy"), 1) << "marked shown at once, before any answer";
        // Far longer than the 0.3 s the splash takes once it may go on, so still being here shows
        // that the pop-up is what holds it.
        run.Seconds(2);
        EXPECT_EQ(run.Scene(), "Startup") << "the splash waits for the player";

        ASSERT_TRUE(run.Click(kAccept));
        const double toMenu = SecondsUntil(
            run, [&] { return run.Scene() == "Menu"; }, 2);
        // The scene is looked at once a frame, so a change can be noticed a little late; 2.5
        // frames of tolerance allow for that at whatever rate the run uses.
        EXPECT_NEAR(toMenu, 0.3, 2.5 / run.fps()) << "expected the menu 0.3 s after ACCEPT";

        // The opening, timed from the menu's first frame.
        EXPECT_FALSE(run.Active("MenuCanvas/GameTitle"));
        EXPECT_FALSE(run.Click("MenuCanvas/TapToContinue")) << "the prompt cannot be tapped before it shows";
        const double title = SecondsUntil(
            run, [&] { return run.Active("MenuCanvas/GameTitle"); }, 5);
        EXPECT_NEAR(title, 3.0, 2.5 / run.fps()) << "expected the title at 3 s";
        const double prompt = SecondsUntil(
            run, [&] { return run.Active("MenuCanvas/TapToContinue"); }, 5);
        // The second wait began when the title appeared, so the two are added to count from the
        // menu's first frame: 3.0 s and 1.2 s more make 4.2 s.
        EXPECT_NEAR(title + prompt, 4.2, 2.5 / run.fps()) << "expected the prompt at 4.2 s";
        // Neither key was set by the test: the menu has written its first-run values by now, or
        // these would read -1.
        EXPECT_EQ(Pref(run, "FirstRun"), 1);
        EXPECT_EQ(Pref(run, "TotalLevelUnlocked"), 0);
        EXPECT_EQ(TextOf(run, "MenuCanvas/Coins/Value"), "100000");

        // Settings: the first-run look, then music off and on, a control and a quality.
        ASSERT_TRUE(run.Click("MenuCanvas/SettingsBtn"));
        run.Seconds(0.7);
        ASSERT_TRUE(run.Active("MenuCanvas/Settings"));
        // One button and the sprite it should wear. Arrow, Tilt and Steer form one choice and Low,
        // Medium and High another, with one "ChoiceOn" in each; the music button is a switch of
        // its own.
        struct Look {
            const char* button;
            const char* sprite;
        };
        for (Look l :
             {Look{"MusicBtn", "SwitchOn"}, Look{"ArrowBtn", "ChoiceOn"}, Look{"TiltBtn", "ChoiceOff"},
              Look{"SteerBtn", "ChoiceOff"}, Look{"LowBtn", "ChoiceOff"}, Look{"MediumBtn", "ChoiceOn"},
              Look{"HighBtn", "ChoiceOff"}}) {
            EXPECT_EQ(SpriteOf(run, kSettings + l.button), l.sprite) << "first run, " << l.button;
        }
        ASSERT_TRUE(run.Click(kSettings + "MusicBtn"));
        EXPECT_EQ(Pref(run, "Music"), 0);
        // Looks at the listener itself as well as the stored value, since a switch that merely
        // saved its state would silence nothing.
        EXPECT_EQ(platform::AudioListener::volume(), 0) << "music off silences every sound";
        EXPECT_EQ(SpriteOf(run, kSettings + "MusicBtn"), "SwitchOff");
        ASSERT_TRUE(run.Click(kSettings + "MusicBtn"));
        EXPECT_EQ(Pref(run, "Music"), 1);
        EXPECT_EQ(platform::AudioListener::volume(), 1) << "music on restores full volume";
        ASSERT_TRUE(run.Click(kSettings + "TiltBtn"));
        ASSERT_TRUE(run.Click(kSettings + "HighBtn"));
        EXPECT_EQ(Pref(run, "Control"), 1);
        EXPECT_EQ(Pref(run, "Quality"), 2);
        ASSERT_TRUE(run.Click(kSettings + "Close"));
        run.Frames(1);
        EXPECT_FALSE(run.Active("MenuCanvas/Settings"));

        // On to the garage and back: the menu opens again, settings untouched.
        ASSERT_TRUE(run.Click("MenuCanvas/TapToContinue"));
        // Read straight after the tap, ahead of the scene change: the tap records where to go, and
        // the scene follows within the second allowed below.
        EXPECT_EQ(game::GameManager::buttonClick, game::GameManager::gameSates::upgrade);
        EXPECT_TRUE(run.Active("MenuCanvas/LeaveLeft") && run.Active("MenuCanvas/LeaveRight"));
        ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "ShipSelection"; }, 1));
        run.Seconds(0.5);
        ASSERT_TRUE(run.Click("GarageCanvas/Back"));
        ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Menu"; }, 1));
        // Past the whole opening, which ends with the prompt at 4.2 s, before the settings are
        // opened again.
        run.Seconds(4.5);
        ASSERT_TRUE(run.Click("MenuCanvas/SettingsBtn"));
        run.Seconds(0.7);
        // The two buttons that were on at first and the two tapped since: each choice must have
        // moved, not merely gained a second lit button.
        for (Look l : {Look{"ArrowBtn", "ChoiceOff"}, Look{"TiltBtn", "ChoiceOn"},
                       Look{"MediumBtn", "ChoiceOff"}, Look{"HighBtn", "ChoiceOn"}}) {
            EXPECT_EQ(SpriteOf(run, kSettings + l.button), l.sprite) << "reopened, " << l.button;
        }
        EXPECT_EQ(Pref(run, "Control"), 1);
        EXPECT_EQ(Pref(run, "Quality"), 2);
    }
    // A second launch goes straight on.
    GameRun again(prefs, {});
    again.Frames(1);
    EXPECT_FALSE(again.Active("Splash/PrivacyPopUp"));
    const double toMenu = SecondsUntil(
        again, [&] { return again.Scene() == "Menu"; }, 2);
    EXPECT_NEAR(toMenu, 0.3, 2.5 / again.fps()) << "expected the menu 0.3 s after the splash opened";
}

TEST(FrontEnd, LinksAndExitGoThroughTheSystem) {
    PrefsFolder prefs;
    GameRun run(prefs, {});
    run.Frames(1);
    // The cast is to a reference, so a run with any other system services throws std::bad_cast
    // here instead of going on with a null pointer.
    auto& system = dynamic_cast<platform::RecordingSystemServices&>(run.engine().system());
    ASSERT_TRUE(run.Click("Splash/PrivacyPopUp/Card/Terms"));
    ASSERT_TRUE(run.Click("Splash/PrivacyPopUp/Card/Privacy"));
    run.Seconds(1);
    EXPECT_EQ(run.Scene(), "Startup") << "the links leave the pop-up open";
    EXPECT_TRUE(run.Active("Splash/PrivacyPopUp"));
    ASSERT_TRUE(run.Click(kAccept));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Menu"; }, 1));
    run.Seconds(2.5); // the side buttons have slid in
    ASSERT_TRUE(run.Click("MenuCanvas/RateBtn"));
    ASSERT_TRUE(run.Click("MenuCanvas/Privacy"));
    // The whole list is compared, so order and number count too: the two links of the pop-up, then
    // the two of the menu. A tap that opened a page twice, or an ACCEPT that opened one, would
    // fail here.
    EXPECT_EQ(
        system.OpenedUrls(),
        (std::vector<std::string>{"https://tideway.example.org/terms", "https://tideway.example.org/privacy",
                                  "https://play.google.com/store/apps/details?id=org.tideway.game",
                                  "https://tideway.example.org/privacy"}));
    // Checked before the tap as well, so that the request seen afterwards can come from nothing
    // but Exit.
    EXPECT_FALSE(system.QuitRequested());
    ASSERT_TRUE(run.Click("MenuCanvas/Exit"));
    EXPECT_TRUE(system.QuitRequested());
}

TEST(FrontEnd, APageOpenedAgainWhileStillGrowingEndsAtItsOwnSize) {
    PrefsFolder prefs;
    GameRun run(prefs, {"--scene", "Menu"});
    run.Frames(1);
    run.Seconds(2.5);
    for (const char* page : {"Settings", "Credits"}) {
        const std::string card = std::string("MenuCanvas/") + page + "/Card";
        // Taken before the page is first opened, as the size every later opening has to end at.
        const platform::Vec3 own = run.Find(card)->transform().localScale();
        ASSERT_TRUE(run.Click(std::string("MenuCanvas/") + page + "Btn"));
        // Short enough to catch the card part-way. Closed and reopened from there, an opening that
        // took the card's present scale for its goal would leave it too small.
        run.Seconds(0.15);
        ASSERT_TRUE(run.Click(card + "/Close"));
        ASSERT_TRUE(run.Click(std::string("MenuCanvas/") + page + "Btn"));
        run.Seconds(1);
        const platform::Vec3 now = run.Find(card)->transform().localScale();
        EXPECT_NEAR(now.x, own.x, 1e-4) << page;
        EXPECT_NEAR(now.y, own.y, 1e-4) << page;
        ASSERT_TRUE(run.Click(card + "/Close"));
    }
}

TEST(FrontEnd, LevelTabsOpenWithTheSavedProgress) {
    // One more tab is open than the number stored: 5 opens tabs 1 to 6. A store without the key
    // behaves like one holding 0.
    struct Case {
        int stored; // -1: never written
        int open;   // tabs 1 … open are unlocked
    };
    for (Case c : {Case{-1, 1}, Case{0, 1}, Case{5, 6}, Case{8, 9}}) {
        PrefsFolder prefs;
        GameRun run(prefs, {"--scene", "LevelSelection"});
        // For -1 the key is left unwritten rather than stored as -1, since the missing key is the
        // case to test.
        if (c.stored >= 0) {
            run.engine().prefs().SetInt("TotalLevelUnlocked", c.stored);
        }
        run.Frames(2);
        std::string looks;
        for (int n = 1; n <= 10; ++n) {
            const bool open = run.Active(kTabs + std::to_string(n) + "/Open");
            const bool locked = run.Active(kTabs + std::to_string(n) + "/Locked");
            EXPECT_NE(open, locked) << "tab " << n << " shows one look";
            looks += open ? 'O' : '-';
        }
        // One letter for each tab, so a failure shows the whole row at once: a stored 5 should
        // read "OOOOOO----".
        EXPECT_EQ(looks, std::string(c.open, 'O') + std::string(10 - c.open, '-'))
            << "TotalLevelUnlocked " << c.stored;
        // The first locked tab. At most nine are open in these cases, so there is one to tap each
        // time.
        EXPECT_FALSE(run.Click(kTabs + std::to_string(c.open + 1) + "/Locked"))
            << "a locked tab takes no tap";
    }
}

TEST(FrontEnd, EachTabsPopUpTellsItsLevelAndOnlyTheFirstSixCanBePlayed) {
    // One more than play can reach (8), so that all ten tabs are open, the tenth included.
    LevelSelectionRun screen(9);
    GameRun& run = screen.run;
    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(run.Click(kTabs + std::to_string(n) + "/Open")) << "tab " << n;
        EXPECT_EQ(LevelSelectionScript::levelIndexNo, n);
        EXPECT_TRUE(run.Active("LevelSelectionCanvas/PopUpBackdrop"));
        EXPECT_FALSE(run.Active(kPopUp + "Line1")) << "the lines wait for the pop-up to open";
        run.Seconds(1.1); // 0.5 s delay, then 0.29 s (spring) or 0.43 s (linear)
        for (int line = 1; line <= 3; ++line) {
            const std::string text = TextOf(run, kPopUp + "Line" + std::to_string(line));
            EXPECT_TRUE(run.Active(kPopUp + "Line" + std::to_string(line)));
            if (n <= 6) {
                EXPECT_FALSE(text.empty() || text == "Coming Soon") << "level " << n << " line " << line;
            } else {
                EXPECT_EQ(text, "Coming Soon") << "level " << n << " line " << line;
            }
        }
        if (n <= 6) {
            // Found at position 0 means that the line starts with it. The space after the number
            // matters: without it "LEVEL 1" would also accept a heading for level 10.
            EXPECT_EQ(TextOf(run, kPopUp + "Line1").rfind("LEVEL " + std::to_string(n) + " ", 0), 0u)
                << "level " << n << " is headed by its number: " << TextOf(run, kPopUp + "Line1");
        }
        EXPECT_EQ(run.Active(kPopUp + "Play"), n <= 6) << "level " << n;
        ASSERT_TRUE(run.Click(kPopUp + "Close"));
        EXPECT_FALSE(run.Active("LevelSelectionCanvas/PopUpBackdrop"))
            << "closing hides the backdrop at once";
        EXPECT_FALSE(run.Active(kPopUp + "Line1"));
        // The backdrop and the lines go at once, but the pop-up itself takes time to shrink, so
        // its scale is read after a wait.
        run.Seconds(0.7);
        EXPECT_NEAR(run.Find("LevelSelectionCanvas/PopUp")->transform().localScale().x, 0, 1e-6);
    }
}

// Every level the game ships that level selection starts (the later ones are reached by "NEXT"),
// chosen by its tab and the Play button, sails in through the loading screen with its HUD running.
TEST(FrontEnd, EachBuiltLevelsTabAndPlaySailIntoThatLevel) {
    for (int n : scenario::BuiltLevelNumbers()) {
        if (n > 6) {
            continue;
        }
        // A new game for each level, so nothing carries over from the one before. Progress 5 opens
        // tabs 1 to 6, just the ones that can be played.
        LevelSelectionRun screen(5);
        GameRun& run = screen.run;
        screen.OpenTab(n);
        ASSERT_TRUE(run.Click(kPopUp + "Play")) << "level " << n;
        EXPECT_EQ(game::GameManager::buttonClick, game::GameManager::gameSates::ingame);
        ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Loading"; }, 0.5)) << "level " << n;
        const std::string level = "Level" + std::to_string(n);
        ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == level; }, 6.5)) << "still in " << run.Scene();
        // The HUD publishes its instance once the level's first frames have run, so the check
        // below has to wait for them.
        run.Frames(2);
        EXPECT_EQ(LevelSelectionScript::levelIndexNo, n);
        EXPECT_NE(game::IngameUiManager::instance.get(), nullptr) << level << ": the HUD is not running";
    }
}

// "NEXT" from the last built level asks the loading screen for a level that is not in the
// build: it is asked for once, refused, and the menu entered instead of a blank screen.
TEST(FrontEnd, ALevelNotInTheBuildIsAskedForOnceAndTheMenuEntered) {
    PrefsFolder prefs;
    GameRun run(prefs, {"--scene", "Loading"});
    // A static that outlives a single run: it is set after the start and before the first frame,
    // so that the loading screen does not work with a number left by an earlier test.
    LevelSelectionScript::levelIndexNo = 10;
    // The result is dropped on purpose: it clears what was logged during the start, so the count
    // below covers this load alone.
    platform::TakeLoggedProblems();
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Menu"; }, 7)) << "still in " << run.Scene();
    int requests = 0;
    for (const auto& line : platform::TakeLoggedProblems()) {
        // Adds 1 for each line that names the level. A loading screen that asked again every frame
        // would push the count far above one.
        requests += line.text.find("\"Level10\"") != std::string::npos;
    }
    EXPECT_EQ(requests, 1) << "expected one request for Level10";
    EXPECT_EQ(LevelSelectionScript::levelIndexNo, 10);
}

TEST(FrontEnd, BackLeavesForTheGarageAndKeepsTheChosenLevel) {
    LevelSelectionRun screen(0);
    GameRun& run = screen.run;
    screen.OpenTab(1);
    ASSERT_TRUE(run.Click(kPopUp + "Close"));
    ASSERT_TRUE(run.Click("LevelSelectionCanvas/Header/Back"));
    // The value is menu although the scene that follows is the garage, "ShipSelection".
    EXPECT_EQ(game::GameManager::buttonClick, game::GameManager::gameSates::menu);
    EXPECT_TRUE(run.Active("LevelSelectionCanvas/LeaveLeft"));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "ShipSelection"; }, 1));
    EXPECT_EQ(LevelSelectionScript::levelIndexNo, 1);
}

TEST(FrontEnd, LoadingAsksForTheLevelOnceAtAboutFiveSecondsAtAnyFrameRate) {
    for (int fps : {20, 30, 60, 144}) {
        PrefsFolder prefs;
        GameRun run(prefs, {"--scene", "Loading"}, fps);
        LevelSelectionScript::levelIndexNo = 1;
        std::vector<std::string> shown;
        const double entered = SecondsUntil(
            run,
            [&] {
                // Must come before the text is read: once the scene has changed there is no bar,
                // and the "(no text at ...)" answer would end up among the percentages.
                if (run.Scene() != "Loading") {
                    return true;
                }
                shown.push_back(TextOf(run, "LoadingCanvas/Bar/Percent"));
                return false;
            },
            7);
        EXPECT_EQ(run.Scene(), "Level1") << fps << " fps";
        // Requested when the level curve passes 90 % (4.9 s), loaded 0.1 s later.
        EXPECT_NEAR(entered, 5.0, 2.5 / fps) << fps << " fps";
        for (const std::string& s : shown) {
            // The first character that is no digit must be the last one: in "42%" that is index 2,
            // which is size 3 less 1. A bare "%" fails on its length and "4.2%" on its point.
            ASSERT_TRUE(s.size() >= 2 && s.back() == '%' && s.find_first_not_of("0123456789") == s.size() - 1)
                << fps << " fps: \"" << s << "\" is not a whole number and %";
        }
        // Has to stop the test when nothing was collected, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(shown.empty());
        // stoi reads the digits and stops at the percent sign, so "97%" gives 97.
        EXPECT_LT(std::stoi(shown.back()), 100) << "the bar never reaches 100 %";
    }
}

} // namespace
