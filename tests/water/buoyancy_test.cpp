// Floating hulls on the analytic ocean: the draft Archimedes gives, long runs in calm and
// storm seas, and sinking once the buoyancy is off.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"
#include "platform/water/Buoyancy.h"
#include "platform/water/Ocean.h"

namespace {

using namespace platform;

class WaterBuoyancyTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    // A 2 × 1 × 4 m box hull (8 m³) with 16 points, 2 t unless told: it floats 0.25 m deep.
    Rigidbody* Hull(float waveScale, float mass = 2000) {
        ocean = Make("Sea")->AddComponent<Ocean>();
        ocean->waveScale = waveScale;
        GameObject* boat = Make("Boat", {5, 0.3f, -7});
        Box(boat, {2, 1, 4});
        Rigidbody* rb = Body(boat, mass);
        buoyancy = boat->AddComponent<Buoyancy>();
        return rb;
    }
    float Tilt(const Rigidbody* rb) const { return Vec3::Angle(rb->transform().up(), Vec3::Up()); }

    Ocean* ocean = nullptr;
    Buoyancy* buoyancy = nullptr;
};

TEST_F(WaterBuoyancyTest, SettlesAtTheDraftArchimedesGivesInFlatWater) {
    for (float mass : {2000.0f, 5000.0f}) {
        Rigidbody* rb = Hull(0, mass);
        Seconds(20);
        const float draft = mass / (1000 * 2 * 4);
        EXPECT_NEAR(rb->transform().position().y, 0.5f - draft, 0.01f) << "mass " << mass;
        EXPECT_LT(std::abs(rb->velocity().y), 0.01f);
        EXPECT_NEAR(buoyancy->submergedFraction(), draft, 0.01f);
        DestroyImmediate(&rb->gameObject());
        DestroyImmediate(&ocean->gameObject());
    }
}

TEST_F(WaterBuoyancyTest, StaysAfloatAndUprightInCalmWaterForAMinute) {
    Rigidbody* rb = Hull(1);
    Seconds(2); // settle from the drop
    float maxVertical = 0, maxKick = 0, maxTilt = 0, minFreeboard = 1e9f, maxFreeboard = -1e9f;
    float lastVy = rb->velocity().y;
    for (int step = 0; step < 60 * 50; ++step) {
        Steps(1);
        Vec3 p = rb->transform().position();
        maxVertical = std::max(maxVertical, std::abs(rb->velocity().y));
        maxKick = std::max(maxKick, std::abs(rb->velocity().y - lastVy));
        lastVy = rb->velocity().y;
        maxTilt = std::max(maxTilt, Tilt(rb));
        float freeboard = p.y + 0.5f - ocean->HeightAt(p.x, p.z); // deck above the water
        minFreeboard = std::min(minFreeboard, freeboard);
        maxFreeboard = std::max(maxFreeboard, freeboard);
    }
    // The surface itself rises at most Σ a·ω; a hull that follows it stays near that speed, and
    // its speed changes smoothly (the water's own vertical acceleration is under 1 m/s²).
    float surfaceRise = 0;
    for (int i = 0; i < ocean->waves.count; ++i) {
        surfaceRise += ocean->waves.waves[i].amplitude * ocean->waves.waves[i].omega;
    }
    EXPECT_LT(maxVertical, 2 * surfaceRise) << "riding calm waves, not bouncing";
    EXPECT_LT(maxKick, 0.1f) << "expected smooth vertical motion, got a change of " << maxKick
                             << " m/s in a step";
    EXPECT_LT(maxTilt, 10.0f);
    EXPECT_GT(minFreeboard, 0.3f) << "the deck stays dry";
    EXPECT_LT(maxFreeboard, 1.0f) << "the hull stays in the water";
}

TEST_F(WaterBuoyancyTest, StaysAfloatInAStorm) {
    Rigidbody* rb = Hull(5);
    float lowestFreeboard = 1e9f, maxTilt = 0;
    for (int step = 0; step < 30 * 50; ++step) {
        Steps(1);
        Vec3 p = rb->transform().position();
        lowestFreeboard = std::min(lowestFreeboard, p.y + 0.5f - ocean->HeightAt(p.x, p.z));
        maxTilt = std::max(maxTilt, Tilt(rb));
    }
    EXPECT_GT(lowestFreeboard, -0.5f) << "green water over the deck at most, never under";
    EXPECT_LT(maxTilt, 60.0f) << "never capsized";
    EXPECT_GT(buoyancy->submergedFraction(), 0.05f);
}

TEST_F(WaterBuoyancyTest, SinksWithBuoyancyDisabled) {
    Rigidbody* rb = Hull(1);
    Seconds(3);
    ASSERT_GT(rb->transform().position().y, -0.5f);
    buoyancy->SetEnabled(false);
    Seconds(3);
    EXPECT_LT(rb->transform().position().y, -10)
        << "expected the hull to sink, got y " << rb->transform().position().y;
    buoyancy->SetEnabled(true);
    rb->transform().SetPosition({5, 0.3f, -7});
    rb->SetVelocity({});
    Seconds(5);
    EXPECT_GT(rb->transform().position().y, -0.5f) << "afloat again once enabled";
}

TEST_F(WaterBuoyancyTest, GivenPointsReplaceTheGrid) {
    Rigidbody* rb = Hull(0);
    // Four points on one end only: that end floats and the other sinks, so the hull tips.
    buoyancy->points = {{-1, -0.5f, 2}, {1, -0.5f, 2}, {-1, -0.5f, 1.5f}, {1, -0.5f, 1.5f}};
    buoyancy->volumePerPoint = 2;
    Seconds(5);
    EXPECT_GT(Tilt(rb), 20.0f) << "expected the unsupported end to go down";
}

// The grid is summed in closed form, given points one by one: the same hull must move the same.
TEST(WaterBuoyancyPathsTest, GridAndTheSamePointsGivenOneByOneAgree) {
    auto run = [](bool explicitPoints) {
        physicstest::PhysicsScene s;
        s.Make("Sea")->AddComponent<Ocean>()->waveScale = 3;
        GameObject* boat = s.Make("Boat", {40, 0.2f, 25});
        boat->transform().SetEulerAngles({4, 30, -6});
        s.Box(boat, {2, 1, 4});
        Rigidbody* rb = s.Body(boat, 2000);
        rb->SetAngularVelocity({0.3f, 0.5f, -0.2f});
        auto* b = boat->AddComponent<Buoyancy>();
        if (explicitPoints) {
            for (float x : {-0.75f, -0.25f, 0.25f, 0.75f}) {
                for (float z : {-1.5f, -0.5f, 0.5f, 1.5f}) {
                    b->points.push_back({x, -0.5f, z});
                }
            }
        }
        auto* push = boat->AddComponent<physicstest::FixedHook>();
        push->each = [rb] { rb->AddRelativeForce({500, 0, 3000}); };
        s.Seconds(5);
        return std::make_pair(boat->transform().position(), boat->transform().rotation());
    };
    auto [gridPosition, gridRotation] = run(false);
    auto [pointsPosition, pointsRotation] = run(true);
    EXPECT_LT(Vec3::Distance(gridPosition, pointsPosition), 1e-3f)
        << "grid ended at " << gridPosition.x << "," << gridPosition.y << "," << gridPosition.z
        << ", points at " << pointsPosition.x << "," << pointsPosition.y << "," << pointsPosition.z;
    EXPECT_LT(Quat::Angle(gridRotation, pointsRotation), 0.05f);
    EXPECT_GT(Vec3::Distance(gridPosition, {40, 0, 25}), 1.0f) << "the scenario must move";
}

} // namespace
