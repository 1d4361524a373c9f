// ScaleEffectHandler on a real engine: the pop-in from scale 0 after its delay, the Animator
// held off meanwhile, and a re-enabling that starts over from 0 instead of finishing the
// pop-in that was under way.
#include "platform/anim/Animator.h"
#include "platform/tween/Tweener.h"
#include "world/AmbientTestSupport.h"
#include "world/ScaleEffectHandler.h"

#include <gtest/gtest.h>

namespace {

using ambienttest::Near;
using platform::Vec3;

// Plays the pop-in on a scene clock and samples the scale at chosen times. The fixture fills in
// the effect while its object is inactive; activating it starts a 0.5 s delay and a 1 s tween, so
// the end falls at 1.5 s. The Animator's enabled flag is followed alongside, since it must stay
// off until the tween completes.
struct PopIn : ambienttest::AmbientScene {
    PopIn() {
        sign = Make("Sign");
        sign->SetActive(false); // set up first: the pop-in starts when the object is enabled
        sign->transform().SetLocalScale({2, 2, 2}); // replaced by (1, 1, 1)
        animator = sign->AddComponent<platform::Animator>();
        effect = sign->AddComponent<game::ScaleEffectHandler>();
        effect->anim = animator;
        effect->scaleTime = 1;
        effect->scaleDelay = 0.5f;
        sign->SetActive(true);
    }
    float Scale() const { return sign->transform().localScale().x; }

    platform::GameObject* sign = nullptr;
    platform::Animator* animator = nullptr;
    game::ScaleEffectHandler* effect = nullptr;
};

// The first checks run before a frame has passed, so enabling must itself set scale 0 and stop the
// Animator. At 0.8 s the tween is 0.3 of the way through, where easeOutExpo gives 1 - 2^-3 =
// 0.875.
TEST(ScaleEffectHandler, PopsInFromNothingAfterItsDelayWithTheAnimatorHeldOff) {
    PopIn p;
    EXPECT_TRUE(Near(p.sign->transform().localScale(), Vec3::Zero())) << "hidden from the enabling on";
    EXPECT_FALSE(p.animator->enabled());
    p.RunTo(0.45);
    EXPECT_EQ(p.Scale(), 0) << "still waiting out the delay";
    p.RunTo(0.8);
    EXPECT_GT(p.Scale(), 0.5f) << "easeOutExpo grows fast at first";
    EXPECT_LT(p.Scale(), 1);
    EXPECT_FALSE(p.animator->enabled());
    p.RunTo(1.55);
    EXPECT_TRUE(Near(p.sign->transform().localScale(), Vec3::One()));
    EXPECT_TRUE(p.animator->enabled()) << "the completion gives the Animator back";
    EXPECT_EQ(ambienttest::Problems(), "");
}

TEST(ScaleEffectHandler, ReenablingRestartsFromZeroAndCancelsThePopInUnderWay) {
    PopIn p;
    p.RunTo(0.9);
    ASSERT_GT(p.Scale(), 0.5f);
    p.sign->SetActive(false);
    p.Frames(3);
    p.sign->SetActive(true);
    EXPECT_EQ(p.Scale(), 0) << "expected a fresh start from 0";
    EXPECT_EQ(platform::Tween::IsTweening(*p.sign), true);
    // The new run is timed from here. Its sample at 0.45 s lies within the new delay, when the old
    // tween, begun at 0.5 s, would be almost at full size.
    const double again = p.Elapsed();
    p.RunTo(again + 0.45);
    EXPECT_EQ(p.Scale(), 0) << "the old pop-in must not go on growing it";
    EXPECT_FALSE(p.animator->enabled()) << "nor give the Animator back early";
    p.RunTo(again + 1.55);
    EXPECT_TRUE(Near(p.sign->transform().localScale(), Vec3::One()));
    EXPECT_TRUE(p.animator->enabled());
}

TEST(ScaleEffectHandler, WorksWithoutAnAnimator) {
    ambienttest::AmbientScene scene;
    platform::GameObject* o = scene.Make("Coin");
    o->SetActive(false);
    // The delay keeps its default, and the run to 0.6 s leaves only 0.1 s beyond the tween, so a
    // longer default would fail this test.
    o->AddComponent<game::ScaleEffectHandler>()->scaleTime = 0.5f;
    o->SetActive(true);
    scene.RunTo(0.6);
    EXPECT_TRUE(Near(o->transform().localScale(), Vec3::One()));
    EXPECT_EQ(ambienttest::Problems(), "");
}

} // namespace
