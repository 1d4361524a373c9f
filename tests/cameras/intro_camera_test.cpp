// The intro camera's hand-over: the blink asked of the HUD, the swap 3 s of game time later on
// "IntroCam", the object switching itself off under any other name, and a paused game.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "cameras/IntroCameraScript.h"
#include "level_ui/IngameUiManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweener.h"

namespace {

using nlohmann::json;
using platform::GameObject;

struct IntroRow {
    const char* what;
    std::string name; // of the object carrying the script
    float timeScale;
    // After 2.9 s and after 3.1 s of game time (or of real time when paused):
    bool swappedAt3;  // camObj[0] off, camObj[1] on
    bool selfOffAt3;  // the script's own object off, camObj alone
};

class IntroCamera : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterGameBehaviours();
        game::IngameUiManager::instance = nullptr;
        platform::TakeLoggedProblems();
    }
    void TearDown() override {
        game::IngameUiManager::instance = nullptr;
        platform::Time::SetTimeScale(1);
    }

    // The intro rig: the script's object (camObj[0] when it is "IntroCam", else "Opening"),
    // the playing camera "Play" (off) and an idle HUD manager (its object off, so it spawns nothing).
    void Load(const std::string& name, bool withHud = true) {
        const std::string first = name == "IntroCam" ? "IntroCam" : "Opening";
        json objects = {{{"name", name},
                         {"components", {{{"type", "IntroCameraScript"}, {"camObj", {first, "Play"}}}}}},
                        {{"name", "Play"}, {"active", false}},
                        {{"name", "HUD"}, {"active", false}, {"components", {{{"type", "IngameUiManager"}}}}}};
        if (first != name) {
            objects.push_back({{"name", first}});
        }
        ASSERT_TRUE(engine.LoadSceneJson({{"objects", objects}}, "Intro")) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        self = engine.world().FindPath(name);
        intro = engine.world().FindPath(first);
        play = engine.world().FindPath("Play");
        hud = engine.world().FindPath("HUD");
        if (withHud) {
            game::IngameUiManager::instance = hud->GetComponent<game::IngameUiManager>();
        }
    }
    void RunFor(double seconds) {
        const double end = engine.time().unscaledTime + seconds;
        while (engine.time().unscaledTime < end - 1e-9) {
            engine.Frame(1.0 / 60);
        }
    }

    platform::Engine engine;
    GameObject* self = nullptr;
    GameObject* intro = nullptr;
    GameObject* play = nullptr;
    GameObject* hud = nullptr;
};

TEST_F(IntroCamera, TheBlinkIsAskedAtOnceAndTheCamerasChangeOnlyWhenTheScreenIsBlack) {
    const IntroRow rows[] = {
        {"IntroCam swaps the cameras", "IntroCam", 1, true, false},
        {"any other name switches itself off", "IntroCamera2", 1, false, true},
        {"paused, the wait never ends", "IntroCam", 0, false, false},
    };
    for (const IntroRow& row : rows) {
        SCOPED_TRACE(row.what);
        Load(row.name);
        platform::Time::SetTimeScale(row.timeScale);
        ASSERT_TRUE(self->GetComponent<game::IntroCameraScript>()->CallMethod("showEyesBlink"));
        EXPECT_TRUE(platform::Tween::IsTweening(*hud)) << "the HUD's blink has started";

        RunFor(2.9);
        EXPECT_TRUE(self->activeSelf());
        EXPECT_TRUE(intro->activeSelf());
        EXPECT_FALSE(play->activeSelf());

        RunFor(row.timeScale == 0 ? 30 : 0.2);
        EXPECT_EQ(intro->activeSelf(), !row.swappedAt3 && !(row.selfOffAt3 && intro == self));
        EXPECT_EQ(play->activeSelf(), row.swappedAt3);
        EXPECT_EQ(self->activeSelf(), !row.swappedAt3 && !row.selfOffAt3);
        EXPECT_EQ(platform::TakeLoggedProblems().size(), 0u);
        platform::Time::SetTimeScale(1);
    }
}

TEST_F(IntroCamera, WithoutAHudOrCamerasItWarnsAndDoesWhatItCan) {
    Load("IntroCam", false);
    self->GetComponent<game::IntroCameraScript>()->CallMethod("showEyesBlink");
    auto problems = platform::TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("no HUD manager"), std::string::npos) << problems[0].text;
    RunFor(3.1);
    EXPECT_TRUE(play->activeSelf()) << "the swap does not need the blink";

    Load("IntroCam");
    self->GetComponent<game::IntroCameraScript>()->camObj[1] = nullptr;
    self->GetComponent<game::IntroCameraScript>()->CallMethod("showEyesBlink");
    RunFor(3.1);
    problems = platform::TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("camObj"), std::string::npos) << problems[0].text;
    EXPECT_TRUE(self->activeSelf()) << "nothing is switched with half a pair";
}

} // namespace
