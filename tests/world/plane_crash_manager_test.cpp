// The plane flying into its crash zone: the explosion, the fall with the speed it had, and a
// spin of exactly five seconds; other trigger volumes leave it alone.
#include <gtest/gtest.h>

#include <cmath>

#include "app/App.h"
#include "physics/PhysicsTestSupport.h"
#include "platform/motion/WaypointPathMover.h"
#include "world/AutoRotator.h"
#include "world/PlaneCrashManager.h"

namespace {

using namespace platform;

// Flies a plane along a straight path into box triggers and checks what the crash does to the
// body, the path mover and the spinner sharing its object. The constructor assembles the plane
// while it is inactive, so its references are set before its components come alive. A test then
// places a zone, runs one frame, starts the mover and steps the engine by 1/60 s. The length of
// the spin is measured on the engine's clock from the time at which the explosion showed.
class PlaneCrashTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    PlaneCrashTest() {
        app::RegisterGameBehaviours();
        plane = Make("Plane", {0, 60, 0});
        plane->SetActive(false);
        Box(plane, {8, 2, 6});
        body = Body(plane, 500, false);
        body->isKinematic = true;
        mover = plane->AddComponent<WaypointPathMover>();
        // The whole path takes 400 / 40 = 10 s, so a mover found stopped within the crash test's 4
        // s did not simply arrive.
        mover->waypoints = {{0, 60, 400}};
        mover->speed = 40;
        crash = plane->AddComponent<game::PlaneCrashManager>();
        spinner = plane->AddComponent<game::AutoRotator>();
        spinner->SetEnabled(false);
        explosion = Make("Explosion");
        explosion->transform().SetParent(&plane->transform(), false);
        explosion->SetActive(false);
        crash->Explosion = explosion;
        plane->SetActive(true);
    }
    // The static instance outlives the fixture; without this the next test would start with this
    // plane's component in it.
    ~PlaneCrashTest() override { game::PlaneCrashManager::instance = nullptr; }

    void Zone(const char* name, float z) { Box(Make(name, {0, 60, z}), {40, 40, 4}, true); }
    float Yaw() const { return plane->transform().eulerAngles().y; }
    // Frames until the explosion shows (at most `seconds`); the game time then.
    double RunUntilExploded(double seconds) {
        // The time comes back even when the limit runs out first, so the caller must check the
        // explosion itself. Four seconds allow 240 frames.
        for (int i = 0; i < std::lround(seconds * 60) && !explosion->activeSelf(); ++i) {
            engine.Frame(1.0 / 60);
        }
        return engine.time().time;
    }

    GameObject* plane = nullptr;
    GameObject* explosion = nullptr;
    Rigidbody* body = nullptr;
    WaypointPathMover* mover = nullptr;
    game::PlaneCrashManager* crash = nullptr;
    game::AutoRotator* spinner = nullptr;
};

TEST_F(PlaneCrashTest, TheCrashZoneBlowsTheFlightUpDropsThePlaneAndSpinsItForFiveSeconds) {
    Zone("PlaneCrash", 100);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(game::PlaneCrashManager::instance.get(), crash);
    mover->Play();
    const double hit = RunUntilExploded(4);
    ASSERT_TRUE(explosion->activeSelf()) << "never reached the crash zone";
    EXPECT_FALSE(mover->IsPlaying()) << "it leaves its path";
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(spinner->enabled());
    const float yawAtHit = Yaw();
    const float zAtHit = plane->transform().position().z;

    while (engine.time().time < hit + 4.95) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_TRUE(spinner->enabled()) << "still spinning at 4.95 s";
    while (engine.time().time < hit + 5.01) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_FALSE(spinner->enabled()) << "the spin ends 5 s after the crash";
    const float yawAtEnd = Yaw();
    // A plain difference of yaws, valid as long as the turn of about 50 degrees does not cross
    // 360.
    EXPECT_NEAR(yawAtEnd - yawAtHit, 5 * spinner->speed, 1.0f) << "10 deg/s for 5 s";
    Seconds(1);
    EXPECT_NEAR(Yaw(), yawAtEnd, 1e-3f) << "then it only falls";
    // The bound is a 5 s fall, 60 - 122.6 = -62.6; about 6 s have passed by now, which leaves a
    // margin.
    EXPECT_LT(plane->transform().position().y, 60 - 0.5f * 9.81f * 25) << "fell under gravity";
    EXPECT_GT(plane->transform().position().z, zAtHit + 100) << "with the speed it flew at";
}

TEST_F(PlaneCrashTest, OnlyTheZoneNamedPlaneCrashCounts) {
    // The name begins with "PlaneCrash", so matching by prefix or substring would fail here.
    Zone("PlaneCrash Sound", 40);
    engine.Frame(1.0 / 60);
    mover->Play();
    Seconds(1.5); // through the first zone at 40 m
    EXPECT_FALSE(explosion->activeSelf()) << "only the zone named \"PlaneCrash\" counts";
    EXPECT_TRUE(mover->IsPlaying());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(spinner->enabled());
}

} // namespace
