// The wave function shared with the renderer, and the Ocean that evaluates it in game time.
#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"
#include "platform/water/Ocean.h"
#include "platform/water/WaveLattice.h"
#include "platform/water/Waves.h"

namespace {

using namespace platform;

// Checks the wave functions against each other, then the Ocean built on them. Slopes are compared
// with differences of heights, and lattice samples with single-point results, so no stored wave
// heights are needed. The Ocean tests run in a physics scene, where stepping the engine advances
// the time the waves are evaluated at, and they also cover which ocean counts as active.
TEST(WaterWavesTest, SlopeMatchesTheHeightFunction) {
    const WaveSet waves = DefaultWaveSet();
    struct Case {
        float x, z, t, scale;
    };
    for (Case c :
         {Case{0, 0, 0, 1}, Case{13.7f, -42.1f, 3.3f, 1}, Case{-250, 800, 120.5f, 5}, Case{3, 4, 7, 2.5f}}) {
        // Half the width of the central difference. Floats near 800 are about 6e-5 apart, so a
        // much smaller step would lose its accuracy to rounding.
        const float e = 1e-2f;
        float dhdx, dhdz;
        WaveSlope(waves, c.x, c.z, c.t, c.scale, dhdx, dhdz);
        float fx =
            (WaveHeight(waves, c.x + e, c.z, c.t, c.scale) - WaveHeight(waves, c.x - e, c.z, c.t, c.scale)) /
            (2 * e);
        float fz =
            (WaveHeight(waves, c.x, c.z + e, c.t, c.scale) - WaveHeight(waves, c.x, c.z - e, c.t, c.scale)) /
            (2 * e);
        // Slopes grow with the scale and so does their error: the tolerance is 0.002 at scale 1
        // and 0.01 at scale 5.
        EXPECT_NEAR(dhdx, fx, 2e-3f * c.scale) << "at " << c.x << "," << c.z;
        EXPECT_NEAR(dhdz, fz, 2e-3f * c.scale) << "at " << c.x << "," << c.z;
    }
}

TEST(WaterWavesTest, HeightScalesWithTheWaveScaleAndStaysBounded) {
    const WaveSet waves = DefaultWaveSet();
    float amplitudeSum = 0;
    for (int i = 0; i < waves.count; ++i) {
        amplitudeSum += waves.waves[i].amplitude;
    }
    float highest = 0;
    for (int i = 0; i < 400; ++i) {
        float x = i * 3.7f, z = i * -1.3f, t = i * 0.11f;
        float calm = WaveHeight(waves, x, z, t, 1);
        EXPECT_NEAR(WaveHeight(waves, x, z, t, 5), 5 * calm, 1e-4f);
        EXPECT_EQ(WaveHeight(waves, x, z, t, 0), 0);
        highest = std::max(highest, std::abs(calm));
    }
    EXPECT_LE(highest, amplitudeSum);
    // Without this lower limit, a function that returned almost nothing would also pass the bound
    // above.
    EXPECT_GT(highest, 0.5f * amplitudeSum) << "the waves should reach near their sum somewhere";
    EXPECT_GE(waves.count, 4);
    EXPECT_LE(waves.count, 6);
}

TEST(WaterWavesTest, LatticeSamplingAgreesWithPointByPoint) {
    WaveSet six = DefaultWaveSet(); // more than four waves take a wider path
    // The default set has at least four waves, as the test above checks, so filling entries 4 and
    // 5 leaves no gap below a count of 6.
    six.waves[4] = MakeWave(-100, 5.3f, 0.012f, 5.6f);
    six.waves[5] = MakeWave(200, 3.1f, 0.006f, 0.4f);
    six.count = 6;
    for (const WaveSet& waves : {DefaultWaveSet(), six}) {
        // Tilted, turned hull grids far from the origin, in a storm; 4 columns take their own path.
        struct Grid {
            int across, along;
        };
        for (Grid g : {Grid{4, 4}, Grid{3, 5}, Grid{1, 1}, Grid{2, 17}}) {
            // (ax, az) is the step from one i to the next and (bx, bz) the step along j. Point (1,
            // 2) lies at x = 731.3 + 0.71 - 0.9 = 731.11.
            const float x0 = 731.3f, z0 = -512.9f, ax = 0.71f, az = 0.22f, bx = -0.45f, bz = 1.38f, t = 95.3f;
            std::vector<float> heights(g.across * g.along), rises(g.across * g.along);
            SampleWaveLattice(waves, t, 5, x0, z0, ax, az, bx, bz, g.across, g.along, heights.data(),
                              rises.data());
            for (int i = 0; i < g.across; ++i) {
                for (int j = 0; j < g.along; ++j) {
                    float h, r;
                    WaveHeightAndRise(waves, x0 + i * ax + j * bx, z0 + i * az + j * bz, t, 5, h, r);
                    // Results are stored with j running fastest: in the 2 by 17 grid, point (1, 3)
                    // is at index 17 + 3 = 20.
                    EXPECT_NEAR(heights[i * g.along + j], h, 2e-3f)
                        << g.across << "x" << g.along << " at " << i << "," << j;
                    EXPECT_NEAR(rises[i * g.along + j], r, 2e-3f)
                        << g.across << "x" << g.along << " at " << i << "," << j;
                }
            }
        }
    }
}

class WaterOceanTest : public ::testing::Test, public physicstest::PhysicsScene {};

TEST_F(WaterOceanTest, SurfaceFollowsTheObjectLevelTheScaleAndGameTime) {
    GameObject* sea = Make("Sea", {0, 2, 0});
    auto* ocean = sea->AddComponent<Ocean>();
    ASSERT_EQ(Ocean::Active(), ocean);
    Seconds(1);
    const float h = ocean->HeightAt(10, 20);
    EXPECT_NEAR(h, 2 + WaveHeight(ocean->waves, 10, 20, float(engine.time().time), 1), 1e-5f);
    ocean->waveScale = 5;
    // The scale multiplies the waves but not the object's level, so the 2 is taken off first: a
    // height of 2.1 becomes 2.5, not 10.5.
    EXPECT_NEAR(ocean->HeightAt(10, 20) - 2, 5 * (h - 2), 1e-4f) << "the scale is read at run time";
    Vec3 n = ocean->NormalAt(10, 20);
    EXPECT_NEAR(n.Magnitude(), 1, 1e-5f);
    EXPECT_GT(n.y, 0.8f);
    Seconds(1);
    // The earlier height is converted to scale 5 before comparing, so the change of scale isn't
    // taken for movement.
    EXPECT_NE(ocean->HeightAt(10, 20), 5 * (h - 2) + 2) << "the waves move with game time";
}

TEST_F(WaterOceanTest, EachPhysicsStepSeesItsOwnWaveTime) {
    Make("Sea")->AddComponent<Ocean>();
    auto* hook = Make("Probe")->AddComponent<physicstest::FixedHook>();
    std::vector<float> times;
    hook->each = [&times] { times.push_back(Ocean::WaveTime()); };
    for (int i = 0; i < 10; ++i) {
        // A frame of 1/30 s spans more than one 0.02 s step, so some frames hold two. Ten frames
        // cover about 0.33 s, roughly 16 steps, and the check for 14 leaves some slack.
        engine.Frame(1.0 / 30);
    }
    ASSERT_GE(times.size(), 14u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_NEAR(times[i] - times[i - 1], 0.02f, 1e-5f) << "two steps of one frame must not share a time";
    }
}

TEST_F(WaterOceanTest, ActiveFallsBackWhenTheActiveOceanGoes) {
    auto* first = Make("First")->AddComponent<Ocean>();
    auto* second = Make("Second")->AddComponent<Ocean>();
    EXPECT_EQ(Ocean::Active(), second) << "the most recently enabled";
    second->SetEnabled(false);
    EXPECT_EQ(Ocean::Active(), first);
    // The second ocean still exists but is disabled, so it must not become active again when the
    // first is destroyed.
    DestroyImmediate(&first->gameObject());
    EXPECT_EQ(Ocean::Active(), nullptr);
}

} // namespace
