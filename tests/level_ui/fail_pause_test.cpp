// The level-failed screen and the pause panel in a small level built in code: the HUD's
// reason and throttle levers on an inactive HUD object (none of the HUD's own behaviour runs),
// a sound manager on the recording audio backend, both screens switched on by the test.
// Scenes of the names the buttons ask for exist as markers.
#include "app/App.h"
#include "core/SoundManager.h"
#include "level_ui/IngameUiManager.h"
#include "level_ui/LevelFailScript.h"
#include "level_ui/Pause.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::IngameUiManager;
using game::LevelFailScript;
using game::Pause;
using nlohmann::json;
using platform::GameObject;

// Runs the level-failed screen and the pause panel through real engine frames and checks their
// pop-in times, the fail sound, the time scale and the scenes their buttons load. Level builds
// both screens switched off; a test calls Open on one of them, which also sets the zero of the
// clock, and RunTo then moves to times since that moment. Button presses are made by calling the
// screen's methods, directly or by name. Static instances outlive a test, so the Level constructor
// clears them before it loads its scene.
const char* const kMarkerScenes[] = {"Menu", "ShipSelection", "Level2"};

// Objects get zero scale unless wrapped in Shown, so whatever has to pop in needs no extra mark
// here. A new object that should be visible from the start does need Shown.
json Child(const std::string& name, json components = json::array(), bool active = true) {
    return {{"name", name}, {"active", active}, {"components", std::move(components)}, {"scale", {0, 0, 0}}};
}

json Shown(json object) {
    object["scale"] = {1, 1, 1};
    return object;
}

json LevelScene() {
    // The root is at full size but inactive, while Panel, RETRY and HOME below it start at zero
    // scale, so each pop-in can be watched on its own.
    json failed = Shown(Child("LevelFailed",
                              {{{"type", "LevelFailScript"},
                                {"levelfailedPopUp", "LevelFailed/Panel"},
                                {"retryBtn", "LevelFailed/Panel/RETRY"},
                                {"homeBtn", "LevelFailed/Panel/HOME"},
                                {"levelFailedText", "LevelFailed/Panel/Reason"}}},
                              false));
    json panel = Child("Panel");
    // NEXT is at full size and no field of the script points to it, so it takes no part in the
    // pop-in sequence.
    panel["children"] = {Shown(Child("Reason", {{{"type", "Text"}}})), Child("RETRY"), Child("HOME"),
                         Shown(Child("NEXT"))};
    failed["children"] = json::array({panel});

    // The paths have to match the names of the menu's children below, since the script's fields
    // are bound through them.
    json pause = Shown(Child("PausePanel",
                             {{{"type", "Pause"},
                               {"PauseMenu", "PausePanel/Menu"},
                               {"homeBtn", "PausePanel/Menu/Exit"},
                               {"retryBtn", "PausePanel/Menu/Retry"},
                               {"resumeBtn", "PausePanel/Menu/Resume"}}},
                             false));
    json menu = Child("Menu");
    menu["children"] = {Child("Exit"), Child("Retry"), Child("Resume")};
    pause["children"] = json::array({menu});

    json sounds =
        Shown(Child("SoundManager", {{{"type", "SoundManager"}, {"LevelFailSound", "SoundManager/Fail"}}}));
    sounds["children"] = json::array(
        {Child("Fail", {{{"type", "AudioSource"}, {"clip", "TestLevelFail"}, {"playOnAwake", false}}})});

    json levers = Shown(Child("Levers"));
    // Starting at 1 and 0, both levers have to move to reach the 0.5 that the test expects.
    levers["children"] = {Child("Main", {{{"type", "Scrollbar"}, {"value", 1}},
                                         {{"type", "AxisScrollbarHandler"}, {"axisName", "Vertical"}}}),
                          Child("Cabin", {{{"type", "Scrollbar"}, {"value", 0}}})};

    json hud = Child("HUD",
                     {{{"type", "IngameUiManager"},
                       {"MainViewScroll", "Levers/Main"},
                       {"CabinViewScroll", "Levers/Cabin"}}},
                     false);
    json listener = Shown(Child("Listener", {{{"type", "AudioListener"}}}));
    return {{"objects", {listener, sounds, levers, hud, failed, pause}}};
}

// One level with both screens off.
class Level {
public:
    // The order matters: statics are cleared and marker scenes written before the content is
    // opened, the scene is loaded and run for one frame, and only then is the HUD planted as the
    // instance, because an inactive HUD does not do so itself. The events of start-up are thrown
    // away last.
    Level() {
        app::RegisterGameBehaviours();
        auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
        // The registry is shared by the whole process, so the clip is added only by the first
        // Level that needs it.
        if (!clips.Has("TestLevelFail")) {
            clips.Add("TestLevelFail", platform::AudioClip::FromSamples("TestLevelFail", 8000, 1,
                                                                        std::vector<int16_t>(800, 100)));
        }
        game::SoundManager::instance = nullptr;
        IngameUiManager::instance = nullptr;
        LevelFailScript::instance = nullptr;
        for (const char* name : kMarkerScenes) {
            // The level under test is itself named Level2, so only the "Loaded Level2" object
            // tells that a retry has really loaded the scene from its file.
            content.Scene(name, {{"objects", {{{"name", std::string("Loaded ") + name}}}}});
        }
        auto backend = std::make_unique<platform::RecordingBackend>();
        // Taken before the move, because the service owns the backend afterwards; the pointer is
        // valid as long as audio lives.
        recording = backend.get();
        audio = std::make_unique<platform::AudioService>(std::move(backend));
        engine.AddService(audio.get());
        EXPECT_TRUE(engine.OpenContent(content.Dir()));
        EXPECT_TRUE(engine.LoadSceneJson(LevelScene(), "Level2")) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        hud = Object("HUD")->GetComponent<IngameUiManager>();
        IngameUiManager::instance = hud;
        recording->TakeEvents();
    }
    // audio is declared after engine and so destroyed before it; without this call the engine
    // would still hold a pointer to the dead service.
    ~Level() { engine.RemoveService(audio.get()); }

    GameObject* Object(const std::string& path) { return engine.world().FindPath(path); }
    float ScaleOf(const std::string& path) { return Object(path)->transform().localScale().x; }
    // Exact comparison on all three axes: a pop-in must land on 1, and a part still growing does
    // not pass.
    bool FullSize(const std::string& path) {
        platform::Vec3 s = Object(path)->transform().localScale();
        return s.x == 1 && s.y == 1 && s.z == 1;
    }
    float TimeScale() { return engine.time().timeScale; }

    // Switches a screen on between frames and starts its clock; the clock is real time, as
    // game time stands still while the panel pauses the game.
    void Open(const std::string& path) {
        // No frame is run here, so right after Open only what happens during the switching on
        // itself has taken effect.
        Object(path)->SetActive(true);
        opened = engine.time().unscaledTime;
    }
    // Takes a time since Open and runs no frame if it has passed. Real time moves on at time scale
    // 0 too, so the loop also ends while the game is paused.
    void RunTo(double seconds) {
        while (engine.time().unscaledTime - opened < seconds - 1e-9) {
            engine.Frame(1.0 / 60);
        }
    }
    // Empties the recording as it counts, so a second call sees only newer plays.
    int FailSounds() {
        int plays = 0;
        for (const auto& e : recording->TakeEvents()) {
            plays += e.kind == platform::AudioEvent::Kind::Play && e.label.clip == "TestLevelFail" ? 1 : 0;
        }
        return plays;
    }

    testing_support::TempContent content;
    platform::Engine engine;
    platform::RecordingBackend* recording = nullptr;
    std::unique_ptr<platform::AudioService> audio;
    IngameUiManager* hud = nullptr;
    double opened = 0;
};

TEST(FailPause, FailedScreenShowsTheHudsReasonWithTheThrottleAtNeutral) {
    for (const char* reason : {"Your Ship Fuel is Over!!", "Engine Burst, Leave the Ship now!!"}) {
        Level level;
        level.hud->levelFailText = reason;
        level.engine.input().Axes().Set("Vertical", 0.8f);
        level.Open("LevelFailed");
        // These checks come before any frame has run: the reason, the axis and both levers must be
        // set as the screen is switched on. The sound is given one frame more.
        EXPECT_EQ(level.Object("LevelFailed/Panel/Reason")->GetComponent<platform::Text>()->text, reason);
        EXPECT_FLOAT_EQ(level.engine.input().Axes().Get("Vertical"), 0) << reason;
        EXPECT_FLOAT_EQ(level.Object("Levers/Main")->GetComponent<platform::Scrollbar>()->value, 0.5f)
            << reason;
        EXPECT_FLOAT_EQ(level.Object("Levers/Cabin")->GetComponent<platform::Scrollbar>()->value, 0.5f)
            << reason;
        level.engine.Frame(1.0 / 60);
        EXPECT_EQ(level.FailSounds(), 1) << reason;
        EXPECT_EQ(LevelFailScript::instance.get(),
                  level.Object("LevelFailed")->GetComponent<LevelFailScript>());
    }
}

// Panel at 0.3 s, retry at 0.5 s, home at 0.6 s, each about 0.12 s long at speed 15.
TEST(FailPause, FailedScreenPopsItsPanelAndButtonsInOneAfterTheOther) {
    Level level;
    level.hud->levelFailText = "Your Ship Fuel is Over!!";
    level.Open("LevelFailed");
    // Each time lies just before a start or just after an end: 1.73 / 15 is about 0.12 s, so the
    // panel is in near 0.42 s, retry near 0.62 s and home near 0.72 s.
    level.RunTo(0.28);
    EXPECT_EQ(level.ScaleOf("LevelFailed/Panel"), 0);
    level.RunTo(0.45);
    EXPECT_TRUE(level.FullSize("LevelFailed/Panel"));
    EXPECT_EQ(level.ScaleOf("LevelFailed/Panel/RETRY"), 0);
    level.RunTo(0.58);
    EXPECT_EQ(level.ScaleOf("LevelFailed/Panel/HOME"), 0);
    level.RunTo(0.65);
    EXPECT_TRUE(level.FullSize("LevelFailed/Panel/RETRY"));
    level.RunTo(0.75);
    EXPECT_TRUE(level.FullSize("LevelFailed/Panel/HOME"));
    EXPECT_EQ(level.TimeScale(), 1) << "the failed screen leaves time alone";
}

TEST(FailPause, FailedScreenButtonsLeadOnToTheirScenes) {
    // Names match by exact case: "NEXT" loads ShipSelection, while "Next" loads nothing although
    // the method itself is found and called.
    struct Case {
        std::string button, scene; // scene "": nothing loads
    } cases[] = {{"NEXT", "ShipSelection"}, {"HOME", "Menu"}, {"RETRY", "Level2"}, {"Next", ""}};
    for (const Case& c : cases) {
        Level level;
        level.Open("LevelFailed");
        // Lets the screen start before its button is pressed; the frame after the press brings in
        // the requested scene.
        level.engine.Frame(1.0 / 60);
        auto* screen = level.Object("LevelFailed")->GetComponent<LevelFailScript>();
        EXPECT_TRUE(screen->CallMethod("OnButtonClick", c.button));
        level.engine.Frame(1.0 / 60);
        if (c.scene.empty()) {
            // The old root would be gone if another scene had been loaded.
            EXPECT_NE(level.Object("LevelFailed"), nullptr) << c.button << " does nothing";
        } else {
            EXPECT_EQ(level.engine.ActiveSceneName(), c.scene) << c.button;
            EXPECT_NE(level.Object("Loaded " + c.scene), nullptr)
                << c.button << ": expected " << c.scene << " from its file";
        }
    }
}

// The resume button pops in from 1 s for about 0.58 s (a distance of 1.73 at speed 3); only
// then does game time stop.
TEST(FailPause, PauseStopsTimeOnlyOnceTheResumeButtonIsIn) {
    Level level;
    level.Open("PausePanel");
    level.RunTo(1.0);
    EXPECT_EQ(level.TimeScale(), 1);
    // The pop-in ends near 1.58 s, so 1.5 s is still inside it and 1.65 s is past it.
    level.RunTo(1.5);
    EXPECT_EQ(level.TimeScale(), 1) << "the resume button is still popping in";
    EXPECT_FALSE(level.FullSize("PausePanel/Menu/Resume"));
    level.RunTo(1.65);
    EXPECT_EQ(level.TimeScale(), 0);
    for (const char* part :
         {"PausePanel/Menu", "PausePanel/Menu/Exit", "PausePanel/Menu/Retry", "PausePanel/Menu/Resume"}) {
        EXPECT_TRUE(level.FullSize(part)) << part;
    }
    double frozen = level.engine.time().time;
    // Another 0.85 s of real time passes, and game time must not change by even a fraction of a
    // frame.
    level.RunTo(2.5);
    EXPECT_EQ(level.engine.time().time, frozen) << "game time stands still";
}

TEST(FailPause, ResumeRestartsTimeAtOnceAndThePanelGoesWhenItHasShrunk) {
    Level level;
    level.Open("PausePanel");
    level.RunTo(2);
    ASSERT_EQ(level.TimeScale(), 0);
    auto* pause = level.Object("PausePanel")->GetComponent<Pause>();
    EXPECT_TRUE(pause->CallMethod("Resume")); // as the resume button's binding does
    // Checked without a frame in between, so Resume itself has to set the time scale and not leave
    // it to the closing animation.
    EXPECT_EQ(level.TimeScale(), 1);
    // Restarts the clock at the press, so the times below count from there. Shrinking ends near
    // 0.1 + 0.58 = 0.68 s, between the two checks.
    level.opened = level.engine.time().unscaledTime;
    level.RunTo(0.6); // 0.1 s delay, then about 0.58 s of shrinking
    EXPECT_TRUE(level.Object("PausePanel")->activeSelf());
    level.RunTo(0.75);
    EXPECT_FALSE(level.Object("PausePanel")->activeSelf());
    // The button has to be back at zero scale, or the second opening would have nothing to pop in.
    EXPECT_EQ(level.ScaleOf("PausePanel/Menu/Resume"), 0);
    EXPECT_EQ(level.TimeScale(), 1);

    // Opened again, it pops in and pauses as the first time.
    level.Open("PausePanel");
    level.RunTo(1.5);
    EXPECT_EQ(level.TimeScale(), 1);
    level.RunTo(1.65);
    EXPECT_EQ(level.TimeScale(), 0);
}

TEST(FailPause, ResumeWhileThePanelIsStillPoppingInIsNotUndoneByItsPause) {
    Level level;
    level.Open("PausePanel");
    // The press falls inside the pop-in of the resume button, from 1 to about 1.58 s. Running on
    // to 3 s passes the moment when the pause would have come, as well as the end of the
    // shrinking.
    level.RunTo(1.3);
    level.Object("PausePanel")->GetComponent<Pause>()->Resume();
    level.RunTo(3);
    EXPECT_EQ(level.TimeScale(), 1);
    EXPECT_FALSE(level.Object("PausePanel")->activeSelf());
}

TEST(FailPause, RetryAndExitRestoreTimeAndLeaveTheLevel) {
    struct Case {
        std::string method, scene;
        double pressedAt; // 0.5: popping in; 2: paused
    } cases[] = {
        {"Retry", "Level2", 2}, {"Exit", "Menu", 2}, {"Retry", "Level2", 0.5}, {"Exit", "Menu", 0.5}};
    for (const Case& c : cases) {
        Level level;
        level.Open("PausePanel");
        level.RunTo(c.pressedAt);
        // The limit of 1.6 lies just after the pause near 1.58 s: time still runs for a press at
        // 0.5 s and stands still for one at 2 s.
        EXPECT_EQ(level.TimeScale(), c.pressedAt > 1.6 ? 0 : 1) << c.method << " at " << c.pressedAt;
        EXPECT_TRUE(level.Object("PausePanel")->GetComponent<Pause>()->CallMethod(c.method));
        EXPECT_EQ(level.TimeScale(), 1) << c.method << " at " << c.pressedAt;
        level.engine.Frame(1.0 / 60);
        EXPECT_EQ(level.engine.ActiveSceneName(), c.scene) << c.method << " at " << c.pressedAt;
        EXPECT_NE(level.Object("Loaded " + c.scene), nullptr)
            << c.method << ": expected " << c.scene << " from its file";
        // For a press at 0.5 s this runs to 2.5 s, beyond the 1.58 s at which the old panel would
        // have stopped time, so a pause left over from the old level would show here.
        level.RunTo(c.pressedAt + 2);
        EXPECT_EQ(level.TimeScale(), 1) << c.method << ": the next scene runs";
    }
}

} // namespace
