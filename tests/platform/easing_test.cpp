/*
 * Checks the easing curves through Evaluate, which takes a curve, a start, an end and a time t
 * running from 0 to 1. The tests move from properties shared by several curves (exact ends, no
 * turning back, overshoot) to single values worked out by hand, and finish with the text names.
 * The curves keep no state between calls, so the tests may run in any order. SCOPED_TRACE puts the
 * curve's name into a failure inside a loop.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace platform {
namespace {

// Written out by hand, so a curve added to Ease gets its end points tested only once it is listed
// here too.
const Ease kAll[] = {Ease::Linear,      Ease::EaseInExpo,     Ease::EaseOutExpo,   Ease::EaseInOutQuad,
                     Ease::EaseOutQuad, Ease::EaseOutElastic, Ease::EaseOutBounce, Ease::Spring};

TEST(Easing, EveryCurveGivesItsEndPointsExactly) {
    // Values whose difference does not round-trip, so that start + (end - start) * 1 would miss end.
    const float pairs[][2] = {{0, 1}, {0.1f, 0.3f}, {-7.3f, 12.9f}, {5, -3}, {1e6f, 0.1f}, {2, 2}};
    for (Ease e : kAll) {
        for (auto& p : pairs) {
            SCOPED_TRACE(std::string(EaseName(e)) + " " + std::to_string(p[0]) + " -> " +
                         std::to_string(p[1]));
            // Plain equality is deliberate: a tween that ends a rounding error away from its
            // target would leave the animated value slightly off for good.
            EXPECT_EQ(Evaluate(e, p[0], p[1], 0.0f), p[0]);
            EXPECT_EQ(Evaluate(e, p[0], p[1], 1.0f), p[1]);
            EXPECT_EQ(Evaluate(e, p[0], p[1], -0.5f), p[0]); // clamped
            EXPECT_EQ(Evaluate(e, p[0], p[1], 1.5f), p[1]);
        }
    }
}

TEST(Easing, MonotoneCurvesNeverTurnBack) {
    for (Ease e :
         {Ease::Linear, Ease::EaseInExpo, Ease::EaseOutExpo, Ease::EaseInOutQuad, Ease::EaseOutQuad}) {
        SCOPED_TRACE(std::string(EaseName(e)));
        float up = Evaluate(e, 0, 1, 0), down = Evaluate(e, 10, -10, 0);
        for (int i = 1; i <= 1000; ++i) {
            float t = i / 1000.0f;
            float u = Evaluate(e, 0, 1, t), d = Evaluate(e, 10, -10, t);
            // Not a strict comparison, because neighbouring samples may round to the same float
            // where a curve is almost flat.
            ASSERT_GE(u, up) << "t = " << t;
            ASSERT_LE(d, down) << "t = " << t;
            ASSERT_LE(u, 1.0f);
            ASSERT_GE(u, 0.0f);
            up = u;
            down = d;
        }
    }
}

TEST(Easing, ShapesAtKnownPoints) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInOutQuad, 0, 1, 0.5f), 0.5f);
    // First half of the curve is 2t²: 2 * 0.0625 = 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInOutQuad, 0, 1, 0.25f), 0.125f);
    // 1 - (1 - t)² gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseOutQuad, 0, 1, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInExpo, 0, 1, 0.5f), 1.0f / 32);
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseOutExpo, 0, 1, 0.5f), 1.0f - 1.0f / 32);
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseOutBounce, 0, 1, 1 / 2.75f), 1.0f);     // first touch down
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseOutBounce, 0, 1, 1.5f / 2.75f), 0.75f); // top of first bounce
    // Comes to about 1.051, so halfway through its time the spring is already past the end value.
    EXPECT_NEAR(Evaluate(Ease::Spring, 0, 1, 0.5f),
                1.6f * (0.5f + std::sin(0.5f * 3.14159265f * 0.5125f) * std::pow(0.5f, 2.2f)), 1e-5f);
}

TEST(Easing, OvershootingCurvesOvershootAndSettle) {
    for (Ease e : {Ease::EaseOutElastic, Ease::Spring}) {
        SCOPED_TRACE(std::string(EaseName(e)));
        float highest = 0;
        for (int i = 0; i <= 1000; ++i) {
            highest = std::max(highest, Evaluate(e, 0, 1, i / 1000.0f));
        }
        EXPECT_GT(highest, 1.0f);
        // At t = 1 the end value is returned exactly, which would hide a jump; sampling just
        // before it shows that the curve has settled by itself.
        EXPECT_NEAR(Evaluate(e, 0, 1, 0.999f), 1.0f, 0.01f);
    }
    // Elastic: period 0.3, so it crosses the end value every 0.15.
    EXPECT_NEAR(Evaluate(Ease::EaseOutElastic, 0, 1, 0.075f + 0.15f), 1.0f, 1e-5f);
    // 0.225 and 0.375 are half a period apart, so the curve crosses once falling and once rising.
    EXPECT_NEAR(Evaluate(Ease::EaseOutElastic, 0, 1, 0.075f + 0.30f), 1.0f, 1e-5f);
    // Bounce stays within the range and touches the end between bounces.
    for (int i = 0; i <= 1000; ++i) {
        float v = Evaluate(Ease::EaseOutBounce, 0, 1, i / 1000.0f);
        ASSERT_GE(v, 0.0f);
        // The upper bound has a little slack because a touch at the end value may round to just
        // above 1.
        ASSERT_LE(v, 1.0f + 1e-6f);
    }
}

TEST(Easing, NamesBothWays) {
    const std::pair<Ease, const char*> names[] = {
        {Ease::Linear, "linear"},
        {Ease::EaseInExpo, "easeInExpo"},
        {Ease::EaseOutExpo, "easeOutExpo"},
        {Ease::EaseInOutQuad, "easeInOutQuad"},
        {Ease::EaseOutQuad, "easeOutQuad"},
        {Ease::EaseOutElastic, "easeOutElastic"},
        {Ease::EaseOutBounce, "easeOutBounce"},
        {Ease::Spring, "spring"},
    };
    for (auto [ease, name] : names) {
        EXPECT_EQ(EaseName(ease), name);
        // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(EaseFromName(name).has_value()) << name;
        EXPECT_EQ(*EaseFromName(name), ease);
    }
    // Near misses show that lookup is an exact match: no case folding, no trimming of the trailing
    // space, no guess at a curve that does not exist.
    for (const char* unknown : {"", "Linear", "easeinexpo", "easeInOutBounce", "spring ", "punch"}) {
        EXPECT_FALSE(EaseFromName(unknown).has_value()) << unknown;
    }
}

} // namespace
} // namespace platform
