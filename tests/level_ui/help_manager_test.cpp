// The tutorial overlay: its start-up in the completed configuration, its steps, and how using
// a control clears them, on the small test level; then its start-up in the real first level.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level_ui/HelpManager.h"
#include "level_ui/LevelTestSupport.h"
#include "scenario/LevelRun.h"

namespace {

using leveltest::LevelScene;
using leveltest::TutorialParts;
using platform::GameObject;

// Drives the tutorial overlay through built level scenes and checks what the player would see and
// hear. A test builds the scene first, then adds the overlay, asks for steps by name with
// showTutorial, and clears them through HideFaded, HideFadedForSteering or the HUD's stop button.
// The effects are read back from the dimming image, the time scale, the active flags of the
// controls and the log of played sounds. Two statics of HelpManager matter across tests: instance,
// which goes null when the overlay removes itself, and onlyOnce, which outlives a level. The last
// test checks the same start-up in the real first level.
float TimeScale(LevelScene& level) { return level.engine.time().timeScale; }

TEST(HelpManagerStartUp, StoresTheTutorialShowsTheFullHudAndTheRadarASecondLater) {
    LevelScene level;
    level.Build();
    // The callback switches off seven controls so that the loop below proves the start-up turned
    // them on. Without it the checks would also pass for controls that were active from the
    // beginning.
    TutorialParts& t = level.AddTutorial(false, [](TutorialParts& p) {
        for (GameObject* o : {p.starTray, p.camera, p.throttle, p.steer, p.brake, p.pauseBtn, p.horn}) {
            o->SetActive(false);
        }
    });
    // The reference tests false once its object is destroyed, so the overlay's removal can be
    // checked later without touching a dead pointer.
    platform::Ref<GameObject> overlay = t.overlay;

    EXPECT_EQ(level.prefs().GetInt("TutorialComplete", 0), 1);
    EXPECT_EQ(game::HelpManager::instance.get(), t.help);
    for (GameObject* o : {t.starTray, t.camera, t.throttle, t.steer, t.brake, t.pauseBtn, t.horn}) {
        EXPECT_TRUE(o->activeSelf()) << "expected " << o->name() << " shown";
    }
    EXPECT_FALSE(t.introCam->activeSelf());
    EXPECT_FALSE(t.helpColliders->activeSelf());

    // The two runs straddle the one-second mark: 0.95 s stops just short of it, and the further
    // 0.1 s reaches 1.05 s.
    level.RunFor(0.95);
    EXPECT_FALSE(t.radar->activeSelf()) << "the radar waits for the overlay's second";
    EXPECT_TRUE(overlay);
    level.RunFor(0.1);
    EXPECT_TRUE(t.radar->activeSelf());
    EXPECT_EQ(game::HelpManager::instance.get(), nullptr);
    EXPECT_FALSE(overlay) << "the overlay removes itself";
    EXPECT_EQ(leveltest::ProblemsText(), "");
}

// A level may leave every reference of the overlay unset: nothing is logged, nothing breaks.
TEST(HelpManagerStartUp, UnsetReferencesAreSkippedQuietly) {
    LevelScene level;
    level.Build();
    GameObject* o = level.Make("Tutorial");
    // The component is added while its object is off, so the overlay comes up only when the object
    // is switched on again, with no reference assigned.
    o->SetActive(false);
    auto* help = o->AddComponent<game::HelpManager>();
    o->SetActive(true);
    platform::Ref<GameObject> overlay = o;
    // These are the same nine step names as in the table of the step test, so each step's code
    // meets unset references.
    for (const char* step : {"fuel", "steer", "throttle", "camera", "radar", "horn", "parking", "stop", "star"}) {
        help->showTutorial(step);
    }
    for (const char* name : {"throttle", "stop", "", "other"}) {
        help->HideFaded(name);
    }
    help->HideFadedForSteering();
    // Running past one second also takes the overlay through its own removal with nothing to
    // switch on.
    level.RunFor(1.1);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(leveltest::ProblemsText(), "");
}

struct StepCase {
    std::string step;
    float timeScale;
    // The lists are functions because every case builds its own level, so the objects do not exist
    // yet when the table is made. This one is called without a check and must be set; hidden and
    // arrange may be null.
    std::function<std::vector<GameObject*>(TutorialParts&)> shown;
    std::function<std::vector<GameObject*>(TutorialParts&)> hidden;
    std::function<void(TutorialParts&)> arrange;
};

TEST(HelpManagerSteps, EachStepDimsAndShowsItsHelpWithANotification) {
    using V = std::vector<GameObject*>;
    // Camera, parking and stop slow the game to 0.1, while the other six steps leave the scale at
    // 1. Where a row expects something hidden, it has to be visible beforehand for the check to
    // mean anything, which is why the throttle row switches the horn hint on first.
    const StepCase cases[] = {
        {"fuel", 1, [](TutorialParts& t) { return V{t.fuelHelp}; }, nullptr, nullptr},
        {"steer", 1, [](TutorialParts& t) { return V{t.steer, t.Mark(t.steer)}; }, nullptr, nullptr},
        {"throttle", 1, [](TutorialParts& t) { return V{t.throttle, t.Mark(t.throttle)}; },
         [](TutorialParts& t) { return V{t.hornHint}; }, [](TutorialParts& t) { t.hornHint->SetActive(true); }},
        {"camera", 0.1f, [](TutorialParts& t) { return V{t.camera, t.Mark(t.camera)}; },
         [](TutorialParts& t) { return V{t.starTray}; }, nullptr},
        {"radar", 1, [](TutorialParts& t) { return V{t.minMap, t.radar}; },
         [](TutorialParts& t) { return V{t.throttle}; }, nullptr},
        {"horn", 1, [](TutorialParts& t) { return V{t.hornHelp, t.horn, t.hornHint}; }, nullptr, nullptr},
        {"parking", 0.1f, [](TutorialParts& t) { return V{t.parkingHelp}; }, nullptr, nullptr},
        {"stop", 0.1f, [](TutorialParts& t) { return V{t.brake, t.Mark(t.brake)}; }, nullptr, nullptr},
        {"star", 1, [](TutorialParts& t) { return V{t.starText, t.starTray}; },
         [](TutorialParts& t) { return V{t.radar}; },
         [](TutorialParts& t) {
             // Both objects start in the opposite state to the one expected: the radar must go off
             // and the star tray must come on.
             t.radar->SetActive(true);
             t.starTray->SetActive(false);
         }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.step);
        // A fresh level for each row keeps one step's dimming, time scale and pop-ups from passing
        // for the work of the next.
        LevelScene level;
        level.Build();
        TutorialParts& t = level.AddTutorial();
        if (c.arrange) {
            c.arrange(t);
        }
        // Taking the plays empties the log, so the count of one below covers the step alone and
        // not the sounds of the level's start.
        level.TakePlays();
        t.help->showTutorial(c.step);
        EXPECT_TRUE(t.faded->enabled()) << "expected the screen dimmed";
        EXPECT_FLOAT_EQ(TimeScale(level), c.timeScale);
        EXPECT_EQ(level.CountPlays("Notification"), 1);
        for (GameObject* o : c.shown(t)) {
            EXPECT_TRUE(o->activeSelf()) << "expected " << platform::World::PathOf(*o) << " shown";
        }
        if (c.hidden) {
            for (GameObject* o : c.hidden(t)) {
                EXPECT_FALSE(o->activeSelf()) << "expected " << platform::World::PathOf(*o) << " hidden";
            }
        }
        EXPECT_EQ(t.help->isStop, c.step == "stop");
        EXPECT_EQ(leveltest::ProblemsText(), "");
    }
}

// Names are matched exactly: "Fuel" differs from the valid "fuel" by its capital letter alone and
// still counts as unknown.
TEST(HelpManagerSteps, AnUnknownStepDoesNothingAndPlaysNothing) {
    LevelScene level;
    level.Build();
    TutorialParts& t = level.AddTutorial();
    level.TakePlays();
    for (const char* step : {"wheel", "", "Fuel"}) {
        t.help->showTutorial(step);
    }
    EXPECT_FALSE(t.faded->enabled());
    EXPECT_FLOAT_EQ(TimeScale(level), 1);
    EXPECT_TRUE(level.TakePlays().empty());
}

TEST(HelpManagerSteps, SteeringSlowsTimeAfterwardsAndParkingClearsItself) {
    LevelScene level;
    level.Build();
    // The test goes on using the overlay more than 1.5 s in, although the start-up test, which
    // passes false here, finds it gone after one second.
    TutorialParts& t = level.AddTutorial(true);
    t.help->showTutorial("steer");
    level.RunFor(1.45);
    EXPECT_FLOAT_EQ(TimeScale(level), 1);
    level.RunFor(0.1);
    EXPECT_FLOAT_EQ(TimeScale(level), 0.1f) << "1.5 s after the steering help";

    t.help->showTutorial("parking");
    // The parking step runs at a scale of 0.1, so its 0.2 s of game time last two real seconds.
    // The checks at 0.19 s and 0.21 s sit on either side of that moment.
    level.RunFor(0.19);
    EXPECT_TRUE(t.faded->enabled());
    level.RunFor(0.02);
    EXPECT_FALSE(t.faded->enabled()) << "0.2 s of game time after the parking help";
    EXPECT_FLOAT_EQ(TimeScale(level), 1);
    EXPECT_FALSE(t.parkingHelp->activeSelf()) << "its pop-up goes with the dimming";
    // Clearing the parking step also removes the mark left by the steering step, which was not
    // cleared by itself.
    EXPECT_FALSE(t.Mark(t.steer)->activeSelf());
}

TEST(HelpManagerSteps, TheThrottleHelpComesOnlyOnce) {
    LevelScene level;
    level.Build();
    TutorialParts& t = level.AddTutorial();
    level.TakePlays();
    t.help->showTutorial("throttle");
    // The flag is expected true after the throttle step although no horn was pressed, so do not
    // read it as a record of the horn button.
    EXPECT_TRUE(t.help->isHornAlreadyPressed);
    EXPECT_FALSE(t.horn->GetComponent<platform::Image>()->enabled()) << "the horn's face is put away";
    EXPECT_TRUE(t.Mark(t.throttle)->activeSelf());

    // The step is cleared and the hint and the horn's face are put back by hand. If the second ask
    // ran the step again, it would hide them and dim the screen.
    t.help->HideFaded("");
    t.hornHint->SetActive(true);
    t.horn->GetComponent<platform::Image>()->SetEnabled(true);
    t.help->showTutorial("throttle");
    EXPECT_FALSE(t.faded->enabled()) << "expected no second dimming";
    EXPECT_FALSE(t.Mark(t.throttle)->activeSelf());
    EXPECT_TRUE(t.hornHint->activeSelf());
    EXPECT_TRUE(t.horn->GetComponent<platform::Image>()->enabled());
    EXPECT_EQ(level.CountPlays("Notification"), 1) << "expected one notification for two asks";
}

// Using a control clears its step; until the stop step was shown it also sets the ship going.
struct ClearCase {
    std::string name;
    bool afterStopStep;
    bool pressedBefore; // the same name already cleared its step once
    bool clears;
};

TEST(HelpManagerClearing, HideFadedByNameTimeScaleAndThrottle) {
    // An empty name clears the step, "throttle" and "stop" do so on their first use, and an
    // unknown name does not. The last two rows show that clearing still works after the stop step,
    // when the throttle is no longer pushed.
    const ClearCase cases[] = {
        {"", false, false, true},       {"throttle", false, false, true}, {"throttle", false, true, false},
        {"stop", false, false, true},   {"stop", false, true, false},     {"other", false, false, false},
        {"", true, false, true},        {"stop", true, false, true},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"" + (c.afterStopStep ? " after the stop step" : "") +
                     (c.pressedBefore ? " pressed before" : ""));
        LevelScene level;
        leveltest::LevelParts& parts = level.Build();
        TutorialParts& t = level.AddTutorial();
        if (c.afterStopStep) {
            t.help->showTutorial("stop");
        }
        // The earlier press uses up the name. It has to come before the fuel step is shown, or it
        // would clear the very step the test needs on screen.
        if (c.pressedBefore) {
            t.help->HideFaded(c.name);
        }
        t.help->showTutorial("fuel");
        // The fuel step leaves the scale at 1, so it is lowered by hand; otherwise a reset to 1
        // could not be told from no change.
        level.engine.time().timeScale = 0.1f;
        level.SetAxis(0);
        parts.mainLever->SetValueWithoutNotify(0.5f);

        t.help->HideFaded(c.name);
        // The push does not depend on clearing: in the "other" row the step stays, yet the axis
        // goes from 0 to 1 and the lever from 0.5 to 1.
        const float throttle = c.afterStopStep ? 0.0f : 1.0f;
        EXPECT_FLOAT_EQ(level.Axis(), throttle) << "expected the throttle axis at " << throttle;
        EXPECT_FLOAT_EQ(parts.mainLever->value, c.afterStopStep ? 0.5f : 1.0f) << "the lever shows it";
        EXPECT_EQ(!t.faded->enabled(), c.clears);
        EXPECT_EQ(!t.fuelHelp->activeSelf(), c.clears);
        EXPECT_FLOAT_EQ(TimeScale(level), c.clears ? 1.0f : 0.1f);
    }
}

TEST(HelpManagerClearing, TheStopButtonBeforeTheStopStepPushesTheThrottleToFull) {
    LevelScene level;
    leveltest::LevelParts& parts = level.Build();
    TutorialParts& t = level.AddTutorial();
    t.help->showTutorial("camera");
    level.SetAxis(0);
    parts.hud->OnButtonClick("stopBtn");
    EXPECT_FLOAT_EQ(level.Axis(), 1) << "full ahead";
    EXPECT_FLOAT_EQ(TimeScale(level), 1);
    EXPECT_FALSE(t.faded->enabled());
    EXPECT_TRUE(t.help->isStopAlreadyPressed);

    // The first press cleared the camera step, so it is shown again to give the second press
    // something it could clear. The axis is zeroed too, to make a new push visible.
    t.help->showTutorial("camera");
    level.SetAxis(0);
    parts.hud->OnButtonClick("stopBtn");
    EXPECT_FLOAT_EQ(level.Axis(), 1) << "pressed again it still pushes the throttle";
    EXPECT_FLOAT_EQ(TimeScale(level), 0.1f) << "but clears nothing";
    EXPECT_TRUE(t.faded->enabled());
}

TEST(HelpManagerClearing, TheSteeringHelpClearsOnceInTheWholeRun) {
    // The flag is static, so an earlier test in the same process may have left it set, and the
    // first clearing would then fail.
    game::HelpManager::onlyOnce = false;
    LevelScene level;
    level.Build();
    TutorialParts* t = &level.AddTutorial();
    t->help->showTutorial("steer");
    level.engine.time().timeScale = 0.1f;
    t->help->HideFadedForSteering();
    EXPECT_FALSE(t->faded->enabled());
    EXPECT_FLOAT_EQ(TimeScale(level), 1);
    EXPECT_TRUE(game::HelpManager::onlyOnce);

    ASSERT_TRUE(level.engine.LoadSceneNow("Level1"));
    // The old parts point into the scene that was just replaced, so they are emptied before the
    // new level is built.
    level.parts = {};
    level.Build();
    t = &level.AddTutorial();
    EXPECT_NE(game::HelpManager::instance.get(), nullptr) << "a new level's overlay";
    t->help->showTutorial("steer");
    level.engine.time().timeScale = 0.1f;
    t->help->HideFadedForSteering();
    EXPECT_TRUE(t->faded->enabled()) << "not cleared a second time, even in another level";
    EXPECT_FLOAT_EQ(TimeScale(level), 0.1f);
    // Resetting the flag lets later tests clear the steering help again.
    game::HelpManager::onlyOnce = false;
}

// The real first level starts with the overlay: the tutorial is stored as done and the radar
// comes on when the overlay goes, a second in.
TEST(HelpManagerLevel1, TheFirstLevelStartsWithTheOverlayAndShowsTheRadarASecondIn) {
    scenario::LevelRun run(1);
    ASSERT_TRUE(run.started());
    auto* help = game::HelpManager::instance.get();
    ASSERT_NE(help, nullptr) << "Level1's HUD brings the overlay";
    EXPECT_EQ(run.engine().prefs().GetInt("TutorialComplete", 0), 1);
    EXPECT_FALSE(run.Active("RadarCamera")) << "the view switcher leaves the radar to the overlay";
    EXPECT_FALSE(help->faded->enabled()) << "nothing is dimmed at the start";

    // The overlay is gone after this run, so help must not be used below; the checks go through
    // the static instance and a search by path instead.
    run.Seconds(1.1);
    EXPECT_EQ(game::HelpManager::instance.get(), nullptr);
    EXPECT_EQ(run.Find("HUD/HelpManager"), nullptr);
    EXPECT_TRUE(run.Active("RadarCamera"));
    EXPECT_TRUE(run.Active("HUD/Drive/Throttle"));
    EXPECT_TRUE(run.Active("HUD/Corner/ViewButton"));
}

} // namespace
