// The ways a level of the real game ends badly or stands still: the fuel running out, a rock
// at full throttle, the pause panel; and the four views with the cabin's own controls.
#include <gtest/gtest.h>

#include "cameras/CamSwitchManager.h"
#include "level_ui/LevelFailScript.h"
#include "level_ui/Pause.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "scenario/Autopilot.h"
#include "scenario/LevelRun.h"

namespace {

using scenario::Autopilot;
using scenario::Helm;
using scenario::LevelRun;

// Plays Level 1 through its own HUD and checks what the player sees against the state the game
// holds. Each test starts a fresh LevelRun, leaves it alone or works it by taps, held fingers or
// an Autopilot steering through a Helm, and uses RunUntil where an event has no fixed frame. The
// throttle is read back from the "Vertical" axis, most other state from run.hud(). FailedText
// returns a placeholder when the failed screen or its text is missing, so the comparison fails
// with a readable message instead of a crash.
std::string FailedText(LevelRun& run) {
    auto* screen = game::LevelFailScript::instance.get();
    return screen && screen->levelFailedText ? screen->levelFailedText->text : std::string("(no failed screen)");
}

TEST(Level1Fail, IdlingUntilTheFuelIsOutFails) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.RunUntil([&] { return run.hud().isGameOver; }, 205)) << "a full tank lasts 200 s";
    EXPECT_NEAR(run.time(), 200, 1.0);
    EXPECT_TRUE(run.hud().isFuelOver);
    const double endedAt = run.time();
    // Timing starts when isGameOver is first seen, so 3.5 s is the screen's own delay. The limit
    // of 5 s lets a slightly late screen still appear and be reported by the next check with its
    // real delay.
    ASSERT_TRUE(run.RunUntil([&] { return run.hud().levelFailedScreen->activeSelf(); }, 5));
    EXPECT_NEAR(run.time() - endedAt, 3.5, 0.1);
    run.Seconds(0.5);
    EXPECT_EQ(FailedText(run), "Your Ship Fuel is Over!!");
    EXPECT_EQ(run.hud().camCount, 3) << "a failed level shows the top view";
}

TEST(Level1Fail, ARockAtFullThrottleBurstsTheEngine) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    run.Seconds(1);
    platform::GameObject* rock = run.engine().world().FindPath("Rocks/Rock01");
    ASSERT_NE(rock, nullptr) << "Level1 should have a rock west of the first gate";
    const auto route = scenario::RoutePoints(run.engine());
    // The course below indexes route[0] and route[1], so a shorter route has to end the test here.
    ASSERT_GE(route.size(), 2u);
    Helm helm(run);
    helm.TakeWheel();
    helm.SetLever(1);
    Autopilot pilot(run, helm);
    const platform::Vec3 target = rock->transform().position();
    // The ship passes the first two markers before it turns for the rock. The condition accepts a
    // game over of either kind, which is why the fuel flag and the hull are checked straight
    // after.
    ASSERT_TRUE(pilot.Follow({route[0], route[1], target}, [&] { return run.hud().isGameOver; }, 90))
        << "the ship never hit the rock: " << run.Status();
    const double endedAt = run.time();
    EXPECT_FALSE(run.hud().isFuelOver);
    EXPECT_LE(run.hud().damageBar->fillAmount, 0.0f);
    // Checked before ReleaseWheel on purpose: the helm set the lever to full and has not let go,
    // so a zero here comes from the hit and not from the release.
    EXPECT_NEAR(run.engine().input().GetAxis("Vertical"), 0, 1e-4) << "a hit on a rock stops the engine";
    helm.ReleaseWheel();
    ASSERT_TRUE(run.RunUntil([&] { return run.hud().levelFailedScreen->activeSelf(); }, 5));
    EXPECT_NEAR(run.time() - endedAt, 3.5, 0.1);
    run.Seconds(0.5);
    EXPECT_EQ(FailedText(run), "Engine Burst, Leave the Ship now!!");
}

TEST(Level1Fail, PauseStopsTimeOnceItsPanelIsInAndResumeRestartsIt) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    run.Seconds(4);
    // The panel is looked up before the pause button has switched it on, hence true, to include
    // inactive objects.
    auto panels = run.engine().world().FindObjectsOfType<game::Pause>(true);
    ASSERT_EQ(panels.size(), 1u);
    platform::GameObject& panel = panels[0]->gameObject();
    platform::GameObject* pauseButton = run.ButtonCalling("SetActive");
    ASSERT_NE(pauseButton, nullptr) << "the HUD's pause button switches the pause panel on";
    run.Tap(*pauseButton);
    ASSERT_TRUE(panel.activeSelf());
    // Measured on the unscaled clock, which goes on counting when timeScale drops to 0.
    const double openedAt = run.engine().time().unscaledTime;
    EXPECT_TRUE(run.RunUntil([] { return platform::Time::timeScale() == 0; }, 3));
    const double stoppedAfter = run.engine().time().unscaledTime - openedAt;
    EXPECT_GT(stoppedAfter, 0.9) << "time runs on while the panel pops in";
    EXPECT_LT(stoppedAfter, 2.0);
    const float fuel = run.hud().newValue;
    // Waiting a number of frames does not depend on game time moving, which it no longer does
    // here.
    for (int i = 0; i < 60; ++i) {
        run.Frames(1);
    }
    EXPECT_EQ(run.hud().newValue, fuel) << "the fuel stands still while paused";

    platform::GameObject* resume = run.ButtonCalling("Resume");
    ASSERT_NE(resume, nullptr);
    run.Tap(*resume);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "resume restarts time at once";
    // Closing takes some frames, so up to 90 are allowed; the loop also ends when they run out,
    // and the check after it tells the two cases apart.
    for (int i = 0; i < 90 && panel.activeSelf(); ++i) {
        run.Frames(1);
    }
    EXPECT_FALSE(panel.activeSelf()) << "the panel goes once it has shrunk";
    EXPECT_LT(run.hud().newValue, fuel);
}

TEST(Level1Views, TheViewButtonCyclesFollowCabinSideTop) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    run.Seconds(2);
    auto* views = game::CamSwitchManager::instance.get();
    ASSERT_NE(views, nullptr);
    auto* orbit = views->OrbitCamera->GetComponent<platform::Camera>();
    struct View {
        int camCount;
        bool orbit, cabin, top, cabinCanvas;
    };
    // Each row is the state expected after one more press, starting from the follow view, so the
    // last row is the follow view again. Side and follow differ only in camCount: both use the
    // orbit camera.
    for (View v : {View{1, false, true, false, true}, View{2, true, false, false, false},
                   View{3, false, false, true, false}, View{0, true, false, false, false}}) {
        platform::GameObject* button = run.ButtonCalling("SwitchCamCount");
        ASSERT_NE(button, nullptr) << "no view button to press before view " << v.camCount;
        run.Tap(*button);
        EXPECT_EQ(run.hud().camCount, v.camCount);
        EXPECT_EQ(orbit->enabled(), v.orbit) << "view " << v.camCount;
        // A missing camera counts as off, so it passes in the views that expect it off and fails
        // in the one that needs it.
        EXPECT_EQ(views->cabin_camera && views->cabin_camera->activeSelf(), v.cabin) << "view " << v.camCount;
        EXPECT_EQ(views->top_camera && views->top_camera->activeSelf(), v.top) << "view " << v.camCount;
        EXPECT_EQ(views->CabinCanvas && views->CabinCanvas->activeSelf(), v.cabinCanvas) << "view " << v.camCount;
    }
}

TEST(Level1Views, InTheCabinOneFingerHoldsTheLeverWhileAnotherPressesStop) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    run.Seconds(2);
    run.Tap(*run.ButtonCalling("SwitchCamCount"));
    ASSERT_EQ(run.hud().camCount, 1);
    platform::Scrollbar* lever = run.hud().CabinViewScroll.get();
    ASSERT_NE(lever, nullptr);
    // The finger has to be placed along the whole track, not the handle, so the handle's parent is
    // measured; a lever without one is measured itself.
    platform::GameObject* track = lever->handleRect && lever->handleRect->transform().parent()
                                      ? &lever->handleRect->transform().parent()->gameObject()
                                      : &lever->gameObject();
    const platform::Rect r = track->GetComponent<platform::RectTransform>()->WorldRect();
    // The lever's 0 to 1 maps to a throttle of -1 to 1, with y counted from the bottom: 0.75 gives
    // 2 * 0.75 - 1 = 0.5.
    run.Down(1, {r.center().x, r.y + r.height * 0.75f});
    run.Frames(2);
    EXPECT_NEAR(run.engine().input().GetAxis("Vertical"), 0.5f, 0.02f) << "three quarters up the track is half ahead";

    platform::GameObject* stop = nullptr;
    for (auto* button : run.engine().world().FindObjectsOfType<platform::Button>(false)) {
        if (button->gameObject().name() == "StopButton") {
            stop = &button->gameObject();
        }
    }
    ASSERT_NE(stop, nullptr);
    // The press stops the ship in the frame it lands; the finger still on the lever takes the
    // lever back from there on.
    run.Down(2, scenario::LevelRun::Centre(*stop));
    run.Frames(1);
    // Stop is the middle of the lever, so a throttle of 0 and a lever value of 0.5 are the same
    // position.
    EXPECT_NEAR(run.engine().input().GetAxis("Vertical"), 0, 1e-4);
    EXPECT_NEAR(lever->value, 0.5f, 1e-4);
    run.Up(2, scenario::LevelRun::Centre(*stop));

    // Finger 1 was never lifted, so a move is enough. At 0.9 the throttle should be about 2 * 0.9
    // - 1 = 0.8, clear of the 0.7 asked for below.
    run.Move(1, {r.center().x, r.y + r.height * 0.9f});
    run.Frames(1);
    EXPECT_NEAR(lever->value, 0.9f, 0.02f) << "the holding finger still drives the lever";
    EXPECT_GT(run.engine().input().GetAxis("Vertical"), 0.7f);
    run.Up(1, {r.center().x, r.y + r.height * 0.9f});
    run.Frames(1);
}

} // namespace
