// The level-complete screen in a small level built in code: the HUD's tally sits on an
// inactive HUD object (so none of the HUD's own behaviour runs), with two throttle levers, a
// game manager, a sound manager on the recording audio backend, and the screen switched on by
// the test as the HUD would. Scenes of the names the buttons ask for exist as markers.
#include "ads/AdMobAds.h"
#include "app/App.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/IngameUiManager.h"
#include "level_ui/levelCompleteScript.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "scenario/LevelRun.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using game::IngameUiManager;
using game::levelCompleteScript;
using nlohmann::json;
using platform::GameObject;

// Plays the level-complete screen frame by frame in a real engine and checks stars, payouts,
// number counts, button pop-ins and scene changes at set times. CompleteScreen builds the level
// from JSON, runs one frame and plants the inactive HUD as the shared instance; a test may still
// change the tally or the saved values, then calls Open to start the timeline and RunTo to move
// along it. Times only go forward, so checks have to come in rising order. The static instances
// and the level number outlive a test, so the fixture sets them anew.
constexpr int kStartBalance = 1000;
const char* const kMarkerScenes[] = {"Menu", "Level5", "Level6", "Level9"};

// Braces nest three deep for a component list: the array, the component object, then each key and
// value pair. A lone component still needs the outer pair, or an object would arrive where a list
// belongs.
json Child(const std::string& name, json components = json::array(), bool active = true) {
    return {{"name", name}, {"active", active}, {"components", std::move(components)}};
}

// Gives an object zero scale, the state from which a pop-in has to bring it to 1. The object is
// taken by value, so the caller's copy keeps its own scale.
json Hidden(json object) {
    object["scale"] = {0, 0, 0};
    return object;
}

// Component fields name their targets by path from the scene root, so renaming or moving an object
// here means changing those strings as well. X3 is not listed in levelCompleteBtn and not hidden,
// which is why ButtonsIn leaves it out.
json LevelScene() {
    const std::string p = "LevelComplete/Panel/";
    json panel = Hidden(Child("Panel"));
    // The stars begin inactive because StarsShown counts them by their active flag; HOME, RETRY
    // and NEXT begin at zero scale because ButtonsIn judges by scale.
    panel["children"] = {
        Child("Star1", json::array(), false),          Child("Star2", json::array(), false),
        Child("Star3", json::array(), false),          Child("Score", {{{"type", "Text"}}}),
        Child("Total", {{{"type", "Text"}}}),          Child("Bonus", {{{"type", "Text"}}}),
        Hidden(Child("HOME", {{{"type", "Button"}}})), Hidden(Child("RETRY", {{{"type", "Button"}}})),
        Hidden(Child("NEXT", {{{"type", "Button"}}})), Child("X3", {{{"type", "Button"}}})};
    json screen = Child("LevelComplete",
                        {{{"type", "levelCompleteScript"},
                          {"stars", {p + "Star1", p + "Star2", p + "Star3"}},
                          {"scoreText", p + "Score"},
                          {"totalScoreText", p + "Total"},
                          {"bonusText", p + "Bonus"},
                          {"levelCompleteBtn", {p + "HOME", p + "RETRY", p + "NEXT"}},
                          {"levelUpPopUp", "LevelComplete/Panel"},
                          {"x3Button", p + "X3"}}},
                        false);
    // A brace list holding a single json value can be read as a copy of that value, depending on
    // the compiler, so the one-element array is spelled out.
    screen["children"] = json::array({panel});

    json sounds = Child("SoundManager", {{{"type", "SoundManager"},
                                          {"LevelCompleteSound", "SoundManager/Complete"},
                                          {"bugalSound", "SoundManager/Bugle"}}});
    // With playOnAwake off, a Play event for either clip means that some code asked for the sound.
    sounds["children"] = {
        Child("Complete", {{{"type", "AudioSource"}, {"clip", "TestLevelComplete"}, {"playOnAwake", false}}}),
        Child("Bugle", {{{"type", "AudioSource"}, {"clip", "TestBugle"}, {"playOnAwake", false}}})};

    json levers = Child("Levers");
    // The levers start at opposite ends, 1 and 0, so finding both at 0.5 later proves that each
    // was moved. Only Main carries an axis handler.
    levers["children"] = {Child("Main", {{{"type", "Scrollbar"}, {"value", 1}},
                                         {{"type", "AxisScrollbarHandler"}, {"axisName", "Vertical"}}}),
                          Child("Cabin", {{{"type", "Scrollbar"}, {"value", 0}}})};

    return {{"objects",
             {Child("GameManager", {{{"type", "GameManager"}}}),
              Child("Listener", {{{"type", "AudioListener"}}}), sounds, levers,
              Child("HUD",
                    {{{"type", "IngameUiManager"},
                      {"MainViewScroll", "Levers/Main"},
                      {"CabinViewScroll", "Levers/Cabin"}}},
                    false),
              screen}}};
}

// The clip registry is global to the process and outlives a fixture, hence the Has check before
// each Add. A clip is 800 mono samples at 8000 Hz, so 0.1 s long.
void RegisterTestClips() {
    auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
    for (const char* name : {"TestLevelComplete", "TestBugle"}) {
        if (!clips.Has(name)) {
            clips.Add(name, platform::AudioClip::FromSamples(name, 8000, 1, std::vector<int16_t>(800, 100)));
        }
    }
}

// One level with the screen not yet switched on; `coins` and `bonus` are the HUD's tally.
class CompleteScreen {
public:
    explicit CompleteScreen(int coins, int bonus = 0, int level = 5) {
        app::RegisterGameBehaviours();
        RegisterTestClips();
        // These statics may still point into the engine of an earlier test, which is gone by now,
        // so they are cleared before any object of this level can look at them.
        game::GameManager::instance = nullptr;
        game::SoundManager::instance = nullptr;
        game::AdMobAds::instance = nullptr;
        IngameUiManager::instance = nullptr;
        levelCompleteScript::instance = nullptr;
        game::LevelSelectionScript::levelIndexNo = level;
        // The level under test is loaded from JSON under the name Level5, which is also the name
        // of a marker, so the scene name alone cannot prove a reload. The "Loaded ..." object
        // exists only in the marker files and can.
        for (const char* name : kMarkerScenes) {
            content.Scene(name, {{"objects", {{{"name", std::string("Loaded ") + name}}}}});
        }
        auto backend = std::make_unique<platform::RecordingBackend>();
        // The service takes over the backend in the next line, so the plain pointer used for
        // reading events has to be taken first.
        recording = backend.get();
        audio = std::make_unique<platform::AudioService>(std::move(backend));
        engine.AddService(audio.get());
        engine.prefs().SetInt("TotalCoins", kStartBalance);
        EXPECT_TRUE(engine.OpenContent(content.Dir()));
        EXPECT_TRUE(engine.LoadSceneJson(LevelScene(), "Level5")) << engine.LastLoadError();
        // One frame lets the active objects start before the screen is switched on.
        engine.Frame(1.0 / 60);

        hud = engine.world().FindPath("HUD")->GetComponent<IngameUiManager>();
        hud->coins = coins;
        hud->bonus_coins = bonus;
        // An inactive HUD does not register itself, so the instance is set by hand; the screen
        // reaches the tally through it.
        IngameUiManager::instance = hud;
        screenObject = engine.world().FindPath("LevelComplete");
        screen = screenObject->GetComponent<levelCompleteScript>();
        // Discards what was recorded during start-up, so Plays counts from here.
        recording->TakeEvents();
    }
    // Members are destroyed in reverse order, audio before engine, so the service has to be taken
    // out first or the engine would be left holding a dangling pointer.
    ~CompleteScreen() { engine.RemoveService(audio.get()); }

    // Switches the screen on between frames, as the HUD's routine does; its Start runs in
    // the next frame, which is time 0 of the screen's timeline.
    void Open() {
        screenObject->SetActive(true);
        engine.Frame(1.0 / 60);
        start = engine.time().time;
    }
    // The target is a time since Open, not a duration, and a time already reached runs no frame.
    // The small tolerance keeps rounding in the summed frame times from adding one frame too many.
    // The loop waits on game time, so it would not end at time scale 0.
    void RunTo(double seconds) {
        while (engine.time().time - start < seconds - 1e-9) {
            engine.Frame(1.0 / 60);
        }
    }

    GameObject* Object(const std::string& path) { return engine.world().FindPath(path); }
    std::string TextOf(const std::string& name) {
        return Object("LevelComplete/Panel/" + name)->GetComponent<platform::Text>()->text;
    }
    // Looks at each star's own flag, so a star counts even while the panel around it is still at
    // zero scale.
    int StarsShown() {
        int shown = 0;
        for (const char* star : {"Star1", "Star2", "Star3"}) {
            shown += Object(std::string("LevelComplete/Panel/") + star)->activeSelf() ? 1 : 0;
        }
        return shown;
    }
    float ScaleOf(const std::string& name) {
        return Object("LevelComplete/Panel/" + name)->transform().localScale().x;
    }
    // Compares with exactly 1, so a pop-in has to end on its target and not just near it.
    bool ButtonsIn() { return ScaleOf("HOME") == 1 && ScaleOf("RETRY") == 1 && ScaleOf("NEXT") == 1; }
    int Balance() { return engine.prefs().GetInt("TotalCoins"); }
    // Taking the events empties the recording, other clips included, so each call counts only the
    // plays since the previous one. It can also be called just to discard the past.
    int Plays(const std::string& clip) {
        int plays = 0;
        for (const auto& e : recording->TakeEvents()) {
            plays += e.kind == platform::AudioEvent::Kind::Play && e.label.clip == clip ? 1 : 0;
        }
        return plays;
    }

    // The declaration order matters at destruction: audio goes before engine and engine before
    // content, so the owner of the scene files outlives the engine that reads them.
    testing_support::TempContent content;
    platform::Engine engine;
    platform::RecordingBackend* recording = nullptr;
    std::unique_ptr<platform::AudioService> audio;
    IngameUiManager* hud = nullptr;
    GameObject* screenObject = nullptr;
    levelCompleteScript* screen = nullptr;
    double start = 0;
};

TEST(LevelCompleteRules, StarsAndPayoutsFollowTheCoins) {
    // Both sides of each step are covered: 100 coins still give one star and 101 give two, 200
    // still give two and 201 give three. The bonus takes no part in the stars but is tripled along
    // with the coins: (100 + 50) * 3 = 450.
    struct Case {
        int coins, stars;
    } cases[] = {{0, 1}, {100, 1}, {101, 2}, {200, 2}, {201, 3}, {300, 3}};
    for (Case c : cases) {
        EXPECT_EQ(levelCompleteScript::StarsFor(c.coins), c.stars) << c.coins << " coins";
        EXPECT_EQ(levelCompleteScript::NormalPayout(c.coins, 50), c.coins + 50) << c.coins << " coins";
        EXPECT_EQ(levelCompleteScript::TripledPayout(c.coins, 50), (c.coins + 50) * 3) << c.coins << " coins";
    }
    EXPECT_EQ(levelCompleteScript::NormalPayout(300, 50), 350);
    EXPECT_EQ(levelCompleteScript::TripledPayout(300, 50), 1050);
}

TEST(CompleteScreen, StartSetsTheThrottleToNeutralShowsTheBonusAndPopsThePanelIn) {
    CompleteScreen level(300, 50);
    // The axis is pushed off zero first; otherwise the check for 0 would pass without the screen
    // doing anything.
    level.engine.input().Axes().Set("Vertical", 0.8f);
    level.Open();
    EXPECT_EQ(levelCompleteScript::instance.get(), level.screen);
    EXPECT_FLOAT_EQ(level.engine.input().Axes().Get("Vertical"), 0) << "the throttle axis is neutral";
    EXPECT_FLOAT_EQ(level.Object("Levers/Main")->GetComponent<platform::Scrollbar>()->value, 0.5f);
    EXPECT_FLOAT_EQ(level.Object("Levers/Cabin")->GetComponent<platform::Scrollbar>()->value, 0.5f);
    // The payout of 300 + 50 stands on the HUD from the first frame, while the saved balance
    // follows only when the count starts.
    EXPECT_EQ(level.hud->total_coins, 350);
    EXPECT_EQ(level.TextOf("Bonus"), "50");
    EXPECT_EQ(level.Plays("TestLevelComplete"), 1);
    EXPECT_EQ(level.StarsShown(), 0);

    level.RunTo(0.45);
    EXPECT_EQ(level.Object("LevelComplete/Panel")->transform().localScale().x, 0)
        << "the panel waits half a second";
    // Growing from (0, 0, 0) to (1, 1, 1) is a distance of the square root of 3, so 1.73 / 7 gives
    // about 0.25 s and the panel is done near 0.75 s.
    level.RunTo(0.8); // 0.5 s delay, then a distance of about 1.73 at speed 7
    platform::Vec3 panel = level.Object("LevelComplete/Panel")->transform().localScale();
    EXPECT_TRUE(panel.x == 1 && panel.y == 1 && panel.z == 1)
        << "expected the panel at full size, got x " << panel.x;
}

// Stars at 1 / 1.5 / 2 s as the coins earn them; the count, and with it the payout into the
// balance, starts 1 s after the last star.
TEST(CompleteScreen, StarsComeOneByOneAndTheBalanceIsPaidWhenTheCountStarts) {
    struct Case {
        int coins, stars;
        double countStart;
    } cases[] = {{0, 1, 2}, {100, 1, 2}, {101, 2, 2.5}, {200, 2, 2.5}, {201, 3, 3}, {300, 3, 3}};
    const double starTimes[] = {1, 1.5, 2};
    for (Case c : cases) {
        CompleteScreen level(c.coins, 40);
        level.Open();
        // The times lie 0.05 s, or three frames, on either side of each possible step, so rounding
        // in the frame clock cannot tip a check.
        for (double t : {0.95, 1.05, 1.45, 1.55, 1.95, 2.05, 2.45, 2.55, 2.95, 3.05}) {
            level.RunTo(t);
            int expectedStars = 0;
            for (int i = 0; i < c.stars; ++i) {
                expectedStars += starTimes[i] <= t ? 1 : 0;
            }
            EXPECT_EQ(level.StarsShown(), expectedStars) << c.coins << " coins at " << t << " s";
            // With 201 coins the balance is still 1000 at 2.95 s and is 1241 at 3.05 s; with 0
            // coins the bonus alone makes it 1040 from the check at 2.05 s.
            int expectedBalance = kStartBalance + (t >= c.countStart ? c.coins + 40 : 0);
            EXPECT_EQ(level.Balance(), expectedBalance) << c.coins << " coins at " << t << " s";
            // An empty score text means that the count has not begun; once it has, the text holds
            // a number, even for 0 coins.
            EXPECT_EQ(level.TextOf("Score").empty(), t < c.countStart)
                << c.coins << " coins at " << t << " s";
        }
    }
}

// The routine reads the coins at each step: coins taken before the second star is shown can
// still earn the third (then shown at 2.5 s), coins taken later or after a one-star decision
// earn nothing more.
TEST(CompleteScreen, CoinsTakenWhileTheStarsComeCountOnlyUntilTheirStep) {
    // First row: the 250 coins are there at the 1.5 s step, so a third star follows at 2.5 s and
    // the count at 3.5 s. Second row: at 1.7 s that step is over, so two stars stay and the count
    // starts at 2.5 s. Third row: one star was settled at 1 s, so the count starts at 2 s.
    struct Case {
        int coins, laterCoins;
        double takenAt;
        std::vector<double> starTimes;
        double countStart;
    } cases[] = {{150, 250, 1.2, {1, 1.5, 2.5}, 3.5}, {150, 250, 1.7, {1, 1.5}, 2.5}, {50, 250, 1.2, {1}, 2}};
    for (const Case& c : cases) {
        CompleteScreen level(c.coins, 40);
        level.Open();
        level.RunTo(c.takenAt);
        level.hud->coins = c.laterCoins;
        for (double t : {1.45, 1.55, 1.95, 2.05, 2.45, 2.55, 2.95, 3.05, 3.45, 3.55, 4.0}) {
            // The clock already stands at takenAt and cannot go back, so earlier check times are
            // passed over.
            if (t < c.takenAt) {
                continue;
            }
            level.RunTo(t);
            int expectedStars = 0;
            for (double at : c.starTimes) {
                expectedStars += at <= t ? 1 : 0;
            }
            const std::string when = std::to_string(c.coins) + " coins, " + std::to_string(c.laterCoins) +
                                     " from " + std::to_string(c.takenAt) + " s, at " + std::to_string(t) +
                                     " s";
            EXPECT_EQ(level.StarsShown(), expectedStars) << when;
            EXPECT_EQ(level.TextOf("Score").empty(), t < c.countStart)
                << when << ": expected the count from " << c.countStart << " s";
        }
    }
}

// 300 coins: the score count runs from 3 to 5 s, the total count from 5 to 7 s, then the
// buttons pop in; every value shown is a whole number and each count ends on its exact total.
TEST(CompleteScreen, CountsRunInWholeNumbersOneAfterTheOtherAndEndOnTheirTotals) {
    CompleteScreen level(300, 50);
    level.Open();
    level.RunTo(2.99);
    // The result is not needed; the call empties the recording so that bugles from before the
    // counts are not tallied below.
    level.Plays("TestBugle");
    std::vector<int> scores, totals;
    int frames = 0;
    while (level.engine.time().time - level.start < 7.05) {
        level.engine.Frame(1.0 / 60);
        ++frames;
        for (auto [name, values] : {std::pair{"Score", &scores}, std::pair{"Total", &totals}}) {
            std::string shown = level.TextOf(name);
            if (!shown.empty()) {
                // Turning the text into an int and back must give the same text: "12.5" would come
                // back as "12" and fail.
                ASSERT_EQ(std::to_string(std::stoi(shown)), shown) << name << " shows a whole number";
                values->push_back(std::stoi(shown));
            }
        }
        // As long as the last score seen is below 300 the total text must be empty, which proves
        // that the two counts do not overlap.
        if (!scores.empty() && scores.back() < 300) {
            EXPECT_TRUE(totals.empty()) << "the total count waits for the score count to end";
        }
        // The loop runs just past 7 s to catch the last step of the total, so this check has to
        // stop a little before the buttons may start.
        if (level.engine.time().time - level.start < 6.95) {
            EXPECT_FALSE(level.ButtonsIn()) << "buttons wait for the total count";
        }
    }
    ASSERT_FALSE(scores.empty());
    ASSERT_FALSE(totals.empty());
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_EQ(scores.back(), 300);
    EXPECT_EQ(totals.back(), 350);
    EXPECT_LE(*std::max_element(totals.begin(), totals.end()), 350);
    int bugles = level.Plays("TestBugle");
    // Two counts of 2 s at 60 frames a second make about 240 updates, and 200 leaves room for
    // frames lost at the edges. The upper bound rules out more bugles than frames.
    EXPECT_GT(bugles, 200) << "a bugle on every update of both counts, about 240 frames";
    EXPECT_LE(bugles, frames);

    // The buttons start at 7 s and need 1.73 / 3, about 0.58 s, so they are in near 7.58 s.
    level.RunTo(7.7); // a distance of about 1.73 at speed 3
    EXPECT_TRUE(level.ButtonsIn());
    EXPECT_EQ(level.Balance(), kStartBalance + 350) << "paid once, at the start of the count";
}

// The score count of 0 coins reports 0 on every frame; the total count must still start
// once, at once, and reach the bonus two seconds later.
TEST(CompleteScreen, ZeroCoinsCountStraightOnToTheBonus) {
    // One star at 1 s puts the start of the counts at 2 s. The score has nothing to count, so the
    // total runs from 2 to 4 s and the buttons are in near 4.58 s, each checked shortly after.
    CompleteScreen level(0, 50);
    level.Open();
    level.RunTo(2.05);
    EXPECT_EQ(level.TextOf("Score"), "0");
    level.RunTo(4.05);
    EXPECT_EQ(level.TextOf("Total"), "50");
    level.RunTo(4.7);
    EXPECT_TRUE(level.ButtonsIn());
    level.RunTo(6.5);
    EXPECT_EQ(level.TextOf("Total"), "50") << "no later total count starts over";
    EXPECT_EQ(level.Balance(), kStartBalance + 50);
}

// The game's own screen in a shipped level (Level2: no tutorial to slow the clock), switched on
// as the HUD switches it on after parking, with the coins of one, two and three medals and one
// short of each step. The stars counted are the ones the player can see.
TEST(CompleteScreen, TheShippedScreenShowsTheStarsTheCoinsEarn) {
    struct Case {
        int coins, stars;
    } cases[] = {{100, 1}, {199, 2}, {200, 2}, {300, 3}};
    for (Case c : cases) {
        scenario::LevelRun run(2);
        ASSERT_TRUE(run.started());
        run.hud().coins = c.coins;
        platform::GameObject* screenObject = run.hud().levelCompleteScreen.get();
        ASSERT_NE(screenObject, nullptr);
        screenObject->SetActive(true);
        run.Frames(1);
        auto* screen = levelCompleteScript::instance.get();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(&screen->gameObject(), screenObject);
        // The condition is never met, so this simply runs for 3.2 s.
        run.RunUntil([] { return false; }, 3.2); // past the last star of three
        int shown = 0;
        for (const auto& star : screen->stars) {
            // Unlike StarsShown this asks activeInHierarchy, so a star under a switched-off parent
            // does not count. Empty references are skipped.
            shown += star && star->activeInHierarchy() ? 1 : 0;
        }
        EXPECT_EQ(shown, c.stars) << c.coins << " coins: expected " << c.stars << " stars, got " << shown;
    }
}

TEST(CompleteScreen, CompletingALevelOpensTheNextUpToLevelNine) {
    // The stored number is raised to the finished level's own number and is not lowered: on level
    // 3 a stored 2 becomes 3 and a 5 stays 5. Level 8 still raises it, while levels 9 and 10 leave
    // it as it was. An absent value becomes 1 on level 1.
    struct Case {
        int level;
        int stored; // -1: absent
        int expected;
    } cases[] = {{3, 2, 3}, {3, 5, 5}, {3, 3, 3}, {9, 2, 2}, {10, 8, 8}, {8, 7, 8}, {1, -1, 1}};
    for (Case c : cases) {
        CompleteScreen level(100, 0, c.level);
        if (c.stored >= 0) {
            level.engine.prefs().SetInt("TotalLevelUnlocked", c.stored);
        }
        level.Open();
        // The default of -1 keeps an absent key apart from a stored 0.
        EXPECT_EQ(level.engine.prefs().GetInt("TotalLevelUnlocked", -1), c.expected)
            << "level " << c.level << " with " << c.stored << " stored";
    }
}

TEST(CompleteScreen, RewardTriplesThePayoutAndHidesTheOffer) {
    CompleteScreen level(300, 50);
    level.Open();
    // By now both counts are over and 350 is in the balance, so the reward has to add only the
    // difference, 1050 - 350 = 700.
    level.RunTo(7.7);
    ASSERT_EQ(level.Balance(), kStartBalance + 350);
    ASSERT_EQ(level.TextOf("Total"), "350");

    level.screen->Reward(); // what the ad service runs after a watched video
    EXPECT_FALSE(level.Object("LevelComplete/Panel/X3")->activeSelf()) << "the offer is used up";
    EXPECT_EQ(level.hud->total_coins, 1050);
    EXPECT_EQ(level.Balance(), kStartBalance + 350 + 700) << "twice the normal payout more";

    // This is only 0.1 s into a new count of 2 s, so the score must be well short of 300.
    level.RunTo(7.8);
    EXPECT_LT(std::stoi(level.TextOf("Score")), 300) << "the score counts up again";
    // 7.7 s plus two counts of 2 s each ends at 11.7 s.
    level.RunTo(11.75);
    EXPECT_EQ(level.TextOf("Score"), "300");
    EXPECT_EQ(level.TextOf("Total"), "1050");
    EXPECT_TRUE(level.ButtonsIn());
    // The repeated counts must not pay again, as the balance took the whole reward at once.
    EXPECT_EQ(level.Balance(), kStartBalance + 1050);
}

// A save may hold any balance (a damaged file, an old build); paying in must not wrap it round
// to a debt.
TEST(CompleteScreen, ABalanceAtTheTopOfTheRangeStaysThere) {
    constexpr int kTop = std::numeric_limits<int>::max();
    CompleteScreen level(300, 50);
    // The payout of 350 would pass the top by 250, so the balance stops at the top; the reward's
    // further 700 then changes nothing.
    level.engine.prefs().SetInt("TotalCoins", kTop - 100);
    level.Open();
    level.RunTo(7.7);
    EXPECT_EQ(level.Balance(), kTop);
    level.screen->Reward();
    EXPECT_EQ(level.Balance(), kTop);
}

TEST(CompleteScreen, TheTripleButtonAsksForAVideoInsteadOfEarlierCodeActions) {
    CompleteScreen level(100, 0);
    auto* x3 = level.Object("LevelComplete/Panel/X3")->GetComponent<platform::Button>();
    bool earlierAction = false;
    // Attached before Open, so the listener is already in place when the screen starts and has to
    // be replaced.
    x3->AddClickListener([&] { earlierAction = true; });
    level.Open();
    // Empties the log, so that problems found after the click do not stem from the start of the
    // screen.
    platform::TakeLoggedProblems();
    x3->InvokeClick(); // no ad service in this run
    level.engine.Frame(1.0 / 60);
    EXPECT_FALSE(earlierAction) << "the action attached before the screen started is replaced";
    EXPECT_FALSE(platform::TakeLoggedProblems().empty()) << "the missing ad service is logged";
    EXPECT_TRUE(level.Object("LevelComplete/Panel/X3")->activeSelf()) << "no reward, the offer stays";
    EXPECT_EQ(level.hud->total_coins, 100);
}

TEST(CompleteScreen, ButtonsLoadTheirScenesByName) {
    // NEXT moves the level number from 5 to 6 and loads Level6, while on level 9 the number stays
    // and Level9 loads. Names match by exact case, so "next" does nothing.
    struct Case {
        std::string button;
        int level;
        std::string scene; // "" : nothing loads
        int levelAfter;
    } cases[] = {{"NEXT", 5, "Level6", 6},
                 {"NEXT", 9, "Level9", 9},
                 {"HOME", 5, "Menu", 5},
                 {"RETRY", 5, "Level5", 5},
                 {"next", 5, "", 5}};
    for (const Case& c : cases) {
        CompleteScreen level(100, 0, c.level);
        level.Open();
        // True comes back even for "next": the method is found, it just does nothing for that
        // name.
        EXPECT_TRUE(level.screen->CallMethod("OnButtonClick", c.button));
        level.engine.Frame(1.0 / 60);
        EXPECT_EQ(game::LevelSelectionScript::levelIndexNo, c.levelAfter)
            << c.button << " on level " << c.level;
        if (c.scene.empty()) {
            EXPECT_NE(level.engine.world().FindPath("LevelComplete"), nullptr) << c.button << " does nothing";
        } else {
            EXPECT_EQ(level.engine.ActiveSceneName(), c.scene) << c.button << " on level " << c.level;
            EXPECT_NE(level.engine.world().FindPath("Loaded " + c.scene), nullptr)
                << c.button << ": expected the scene " << c.scene << " loaded from its file";
        }
        EXPECT_EQ(level.engine.time().timeScale, 1) << c.button;
    }
}

TEST(CompleteScreen, WithoutAHudTheScreenStillOffersItsButtons) {
    CompleteScreen level(300, 50);
    // The constructor plants the HUD, so it can be taken away only after that.
    IngameUiManager::instance = nullptr;
    platform::TakeLoggedProblems();
    level.Open();
    // One star at 1 s, the counts from 2 s, two counts of 2 s at most and a pop-in of 0.58 s come
    // to 6.58 s at the latest.
    level.RunTo(6.7);
    EXPECT_FALSE(platform::TakeLoggedProblems().empty()) << "the missing HUD is logged";
    // The HUD object still holds 300 coins, enough for three stars, but the screen cannot reach
    // them, so it shows one star and pays nothing.
    EXPECT_EQ(level.StarsShown(), 1);
    EXPECT_TRUE(level.ButtonsIn());
    EXPECT_EQ(level.Balance(), kStartBalance);
}

} // namespace
