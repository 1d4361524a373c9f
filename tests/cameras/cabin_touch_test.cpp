// The cabin's own touch handling in the cabin view, fed through the input model: the lever
// held by one finger, stop and horn pressed by others, the hit margins, the pause, and the
// pressed button's shrink and release.
#include <gtest/gtest.h>

#include <string>

#include "cameras/CameraTestSupport.h"

namespace {

using camtest::LevelRig;
using platform::TouchPhase;
using platform::Vec2;

// Drives the cabin view's touch controls with simulated fingers and reads the outcome back from
// the lever, the throttle and the buttons' scale. The fixture starts the view switcher and shows
// view 1 before it fetches the touch component from the cabin canvas. Each touch passes through
// the engine's input and one whole frame before anything is checked. A lever value v between 0 and
// 1 gives a throttle of 2v - 1, and throttleFinger holds the id of the finger on the lever, or -1
// when none holds it.
class CabinTouchTest : public ::testing::Test {
protected:
    CabinTouchTest() {
        rig.StartSwitcher();
        rig.ShowView(1);
        touches = rig.cabinCanvas->GetComponent<game::CabinTouchControls>();
    }

    // Runs a frame after feeding, so the checks that follow see the touch already handled. That
    // frame counts in the timed tests: a Began and an Ended take two frames between them.
    void Touch(int finger, TouchPhase phase, Vec2 at) {
        rig.s.engine.input().FeedTouch(finger, phase, at);
        rig.s.Frame();
    }
    // Reads x alone, which is enough because a press scales all three axes alike, as the horn's
    // press below checks.
    static float Scale(const platform::Button* b) { return b->transform().localScale().x; }

    LevelRig rig;
    game::CabinTouchControls* touches = nullptr;
};

TEST_F(CabinTouchTest, TheLeverFollowsItsFingerAndClampsAtTheTop) {
    ASSERT_NE(touches, nullptr);
    Touch(3, TouchPhase::Began, LevelRig::LeverAt(0.75f));
    EXPECT_EQ(touches->throttleFinger, 3);
    EXPECT_NEAR(rig.lever->value, 0.75f, 1e-5f);
    EXPECT_NEAR(rig.Throttle(), 0.5f, 1e-5f) << "three quarters up the track is half ahead";

    // Only the landing has to hit the lever. A finger that already holds it may leave the hit
    // area, and its height is then clamped to the track, here to 1.
    Touch(3, TouchPhase::Moved, {1400, 1000}); // above the track and off to the side
    EXPECT_FLOAT_EQ(rig.lever->value, 1);
    EXPECT_FLOAT_EQ(rig.Throttle(), 1);

    Touch(3, TouchPhase::Ended, {1400, 1000});
    EXPECT_EQ(touches->throttleFinger, -1);
    EXPECT_FLOAT_EQ(rig.Throttle(), 1) << "the throttle stays where the finger left it";
}

TEST_F(CabinTouchTest, OneFingerHoldsTheLeverWhileAnotherStops) {
    Touch(1, TouchPhase::Began, LevelRig::LeverAt(0.75f));
    ASSERT_NEAR(rig.Throttle(), 0.5f, 1e-5f);

    // The stop puts the lever in its middle, and 2 * 0.5 - 1 = 0. Finger 1 has not moved, so its
    // old 0.75 is not written back.
    Touch(2, TouchPhase::Began, LevelRig::StopCentre());
    EXPECT_FLOAT_EQ(rig.Throttle(), 0);
    EXPECT_FLOAT_EQ(rig.lever->value, 0.5f);
    EXPECT_EQ(touches->throttleFinger, 1) << "the stop does not take the lever from its finger";
    Touch(2, TouchPhase::Ended, LevelRig::StopCentre());

    Touch(1, TouchPhase::Moved, LevelRig::LeverAt(0.25f));
    EXPECT_NEAR(rig.lever->value, 0.25f, 1e-5f);
    EXPECT_NEAR(rig.Throttle(), -0.5f, 1e-5f) << "the holding finger's next move sets the lever again";

    Touch(4, TouchPhase::Began, LevelRig::LeverAt(1));
    EXPECT_EQ(touches->throttleFinger, 4) << "a finger landing on the lever takes it over";
    // If finger 1 still held the lever, this move to the bottom would give a throttle of -1. The 1
    // expected is what finger 4 set on landing.
    Touch(1, TouchPhase::Moved, LevelRig::LeverAt(0));
    EXPECT_FLOAT_EQ(rig.Throttle(), 1) << "the first finger no longer moves it";
}

TEST_F(CabinTouchTest, TouchesJustOutsideAWidgetStillReachIt) {
    // Margins: 0.01 of the screen for the buttons (19.2 px across, 10.8 px up or down), 0.025
    // for the lever (48 px across, 27 px up or down).
    enum class Hit { Stop, Horn, Lever, Nothing };
    struct Case {
        Vec2 at;
        Hit hit;
    };
    // The points lie close to either side of a limit. The lever's right edge near x = 1000 plus 48
    // px gives 1048, so 1047 hits and 1049 misses. The stop's right edge near 460 plus 19.2 px
    // gives 479.2, so 479 hits and 481 misses.
    const Case cases[] = {
        {{479, 240}, Hit::Stop},    {{481, 240}, Hit::Nothing}, {{241, 240}, Hit::Stop},
        {{360, 300}, Hit::Stop},    {{360, 302}, Hit::Nothing}, {{360, 180}, Hit::Stop},
        {{1441, 240}, Hit::Horn},   {{1439, 240}, Hit::Nothing},
        {{1047, 540}, Hit::Lever},  {{1049, 540}, Hit::Nothing}, {{960, 314}, Hit::Lever},
        {{960, 312}, Hit::Nothing}, {{960, 766}, Hit::Lever},   {{960, 768}, Hit::Nothing},
    };
    // A new id per case means that throttleFinger can equal it only through this case's own touch.
    int finger = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE("touch at (" + std::to_string(c.at.x) + ", " + std::to_string(c.at.y) + ")");
        Touch(finger, TouchPhase::Began, c.at);
        // All three widgets are checked for each point, so a touch that reaches the wrong one, or
        // two at once, fails as well.
        EXPECT_EQ(Scale(rig.stop) < 1, c.hit == Hit::Stop);
        EXPECT_EQ(Scale(rig.horn) < 1, c.hit == Hit::Horn);
        EXPECT_EQ(touches->throttleFinger == finger, c.hit == Hit::Lever);
        Touch(finger, TouchPhase::Ended, c.at);
        rig.s.Frame(10); // past the release of a pressed button
        ++finger;
    }
}

TEST_F(CabinTouchTest, APausedGameIgnoresCabinTouches) {
    // 0.2 differs from the stop's 0 and from the 1 of the lever's top, so either touch getting
    // through would show in the throttle.
    rig.s.engine.input().Axes().Set("Vertical", 0.2f);
    rig.s.engine.time().timeScale = 0;
    Touch(1, TouchPhase::Began, LevelRig::StopCentre());
    Touch(2, TouchPhase::Began, LevelRig::LeverAt(1));
    EXPECT_FLOAT_EQ(Scale(rig.stop), 1);
    EXPECT_EQ(touches->throttleFinger, -1);
    EXPECT_FLOAT_EQ(rig.Throttle(), 0.2f);

    rig.s.engine.time().timeScale = 1;
    Touch(3, TouchPhase::Began, LevelRig::LeverAt(1));
    EXPECT_FLOAT_EQ(rig.Throttle(), 1) << "touches count again once the game runs";
}

TEST_F(CabinTouchTest, APressShrinksTheButtonUntilTheReleaseAGameMomentLater) {
    Touch(1, TouchPhase::Began, LevelRig::HornCentre());
    EXPECT_EQ(rig.horn->transform().localScale(), (platform::Vec3{0.9f, 0.9f, 0.9f}));
    Touch(1, TouchPhase::Ended, LevelRig::HornCentre());
    rig.s.Frame(5); // 0.1 s since the press
    EXPECT_FLOAT_EQ(Scale(rig.horn), 0.9f) << "still pressed before 0.12 s";
    rig.s.Frame(2);
    EXPECT_EQ(rig.horn->transform().localScale(), platform::Vec3::One());

    // The release runs in game time: at half speed it takes twice as many frames.
    rig.s.engine.time().timeScale = 0.5f;
    Touch(2, TouchPhase::Began, LevelRig::StopCentre());
    // At half speed a frame of 1/60 s adds 1/120 s of game time. Ten frames make 0.083 s, short of
    // 0.12 s, and the five after them bring it to 0.125 s, just past it.
    rig.s.Frame(10);
    EXPECT_FLOAT_EQ(Scale(rig.stop), 0.9f);
    rig.s.Frame(5);
    EXPECT_FLOAT_EQ(Scale(rig.stop), 1);
}

TEST_F(CabinTouchTest, LeavingTheCabinForgetsTheHeldLever) {
    Touch(1, TouchPhase::Began, LevelRig::LeverAt(0.75f));
    ASSERT_EQ(touches->throttleFinger, 1);
    rig.ShowView(2);
    EXPECT_EQ(touches->throttleFinger, -1);
    rig.ShowView(1);
    // Sent without a new Began. A lever still held would go to the bottom and give -1, so the
    // unchanged 0.5 shows that the hold was dropped.
    Touch(1, TouchPhase::Moved, LevelRig::LeverAt(0));
    EXPECT_NEAR(rig.Throttle(), 0.5f, 1e-5f) << "the old finger does not move the lever after coming back";
}

} // namespace
