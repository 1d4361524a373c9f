// Bodies moving under gravity, forces and drag, stepped through the engine's frame loop.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"

namespace {

using namespace platform;
using physicstest::FixedHook;

// Checks velocities and positions against closed formulas for gravity, forces, drag and teleports,
// using this step length, which must match the engine's physics step and the frame length in
// Steps. FreeBody makes a sphere high above the origin with a FixedHook attached, through which a
// test can push once per step. Loops over cases destroy their body at the end of each pass,
// because the next one spawns at the same point and would collide with it.
constexpr float kDt = 0.02f;

class PhysicsMotionTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    // A free body far from everything, with a hook that runs in each of its FixedUpdates.
    Rigidbody* FreeBody(float mass, bool gravity, FixedHook** hook = nullptr) {
        GameObject* o = Make("Body", {0, 100, 0});
        Sphere(o);
        Rigidbody* rb = Body(o, mass, gravity);
        // Added even when the caller does not ask for it; with no callback set it just counts
        // steps.
        auto* h = o->AddComponent<FixedHook>();
        if (hook) {
            *hook = h;
        }
        return rb;
    }
};

TEST_F(PhysicsMotionTest, FallsHalfGTSquaredInOneSecondOfGameTime) {
    Rigidbody* rb = FreeBody(2, true);
    Seconds(1.0);
    const float drop = 100 - rb->transform().position().y;
    // Semi-implicit Euler over 50 steps falls g·dt²·N(N+1)/2 = 5.003 m against ½gt² = 4.905 m.
    EXPECT_NEAR(drop, 0.5f * 9.81f, 0.15f) << "expected about ½ g t² after 1 s, got " << drop;
    // Velocity has no integration error to allow for: 50 steps × 9.81 × 0.02 is 9.81, so the
    // tolerance is far tighter than for the drop.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0);
}

// The direction is where the body's own +z axis points after the rotation, given in degrees.
struct TurnCase {
    Vec3 euler;
    Vec3 expectedDirection;
};

TEST_F(PhysicsMotionTest, RelativeForceTurnsWithTheBody) {
    const TurnCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}},  // forward
        {{0, 90, 0}, {1, 0, 0}}, // turned to starboard
        {{0, 180, 0}, {0, 0, -1}},
        {{-90, 0, 0}, {0, 1, 0}}, // bow raised
    };
    for (const auto& tc : cases) {
        FixedHook* hook;
        Rigidbody* rb = FreeBody(4, false, &hook);
        rb->transform().SetEulerAngles(tc.euler);
        rb->constraints = RigidbodyConstraints::FreezeRotation; // keep the heading while pushing
        hook->each = [rb] { rb->AddRelativeForce({0, 0, 40}); };
        Steps(10);
        Vec3 v = rb->velocity();
        // Ten steps of 40 N on 4 kg: 10 × 40 × 0.02 / 4 = 2 m/s along the expected axis.
        Vec3 expected = tc.expectedDirection * (10 * 40 * kDt / 4);
        EXPECT_NEAR(v.x, expected.x, 1e-3f) << "euler " << tc.euler.x << "," << tc.euler.y;
        EXPECT_NEAR(v.y, expected.y, 1e-3f) << "euler " << tc.euler.x << "," << tc.euler.y;
        EXPECT_NEAR(v.z, expected.z, 1e-3f) << "euler " << tc.euler.x << "," << tc.euler.y;
        DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsMotionTest, DragScalesVelocityEachStep) {
    struct Case {
        float drag, angularDrag;
    };
    // The last case has drag × dt = 1.6, more than a whole velocity per step, to check that the
    // body stops instead of reversing.
    for (Case tc : {Case{0.5f, 2.0f}, Case{3.0f, 0.0f}, Case{80.0f, 80.0f}}) {
        Rigidbody* rb = FreeBody(1, false);
        rb->drag = tc.drag;
        rb->angularDrag = tc.angularDrag;
        rb->SetVelocity({10, 0, 0});
        rb->SetAngularVelocity({0, 2, 0});
        const int n = 25;
        Steps(n);
        // Each step multiplies velocity by 1 - drag × dt. Drag 0.5 gives 0.99 per step, so 10 m/s
        // becomes about 7.78 after 25 steps; drag 80 clamps to 0.
        const float expectedV = 10 * std::pow(std::max(0.0f, 1 - tc.drag * kDt), float(n));
        const float expectedW = 2 * std::pow(std::max(0.0f, 1 - tc.angularDrag * kDt), float(n));
        EXPECT_NEAR(rb->velocity().x, expectedV, 1e-3f) << "drag " << tc.drag;
        EXPECT_NEAR(rb->angularVelocity().y, expectedW, 1e-3f) << "angular drag " << tc.angularDrag;
        DestroyImmediate(&rb->gameObject());
    }
}

// Frames of different lengths: the force given in FixedUpdate acts once per step, whether a
// frame holds two steps or none.
TEST_F(PhysicsMotionTest, ForceFromFixedUpdateActsExactlyOncePerStep) {
    // At 60 and 120 fps some frames are too short to hold a step; at 30 fps a frame holds one or
    // two.
    for (double fps : {60.0, 30.0, 120.0}) {
        FixedHook* hook;
        Rigidbody* rb = FreeBody(5, false, &hook);
        hook->each = [rb] { rb->AddForce({20, 0, 0}); };
        int framesWithoutStep = 0;
        for (int frame = 0; frame < 90; ++frame) {
            int before = hook->calls;
            engine.Frame(1.0 / fps);
            // An unchanged call count means that the frame ran no FixedUpdate.
            framesWithoutStep += hook->calls == before;
        }
        const int steps = hook->calls;
        // Compared with the number of steps that really ran, not with elapsed time. Each adds 20 ×
        // 0.02 / 5 = 0.08 m/s, so a force applied twice or lost in a stepless frame would show.
        EXPECT_NEAR(rb->velocity().x, steps * 20 * kDt / 5, 1e-4f)
            << "at " << fps << " fps: expected N·F·dt/m for " << steps << " steps, got " << rb->velocity().x;
        if (fps == 120.0) {
            // 90 frames at 120 fps are 0.75 s, room for about 37 steps, which leaves some 50
            // frames without one.
            EXPECT_GT(framesWithoutStep, 40) << "half the frames at 120 fps have no step";
        }
        if (fps == 30.0) {
            EXPECT_EQ(steps, 150) << "two or one steps per frame, 3 s of game time";
        }
        DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsMotionTest, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float expectedDv; // for an input of 10 on a 4 kg body over one step
    };
    // In numbers: 0.05, 0.2, 2.5 and 10 m/s. Force and Impulse divide by the mass, Force and
    // Acceleration scale with the step length.
    const Case cases[] = {
        {ForceMode::Force, 10 * kDt / 4},
        {ForceMode::Acceleration, 10 * kDt},
        {ForceMode::Impulse, 10.0f / 4},
        {ForceMode::VelocityChange, 10},
    };
    for (const auto& tc : cases) {
        Rigidbody* rb = FreeBody(4, false);
        Steps(1);
        // Given between frames, not from FixedUpdate, so it has to wait for the next step and act
        // there.
        rb->AddForce({0, 0, 10}, tc.mode);
        rb->AddTorque({0, 10, 0}, tc.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, tc.expectedDv, 1e-4f) << "mode " << int(tc.mode);
        // Just the sign is checked, as the size would depend on the sphere's inertia in some
        // modes.
        EXPECT_GT(rb->angularVelocity().y, 0) << "mode " << int(tc.mode);
        // A further step with no new input must leave the velocity alone, which shows that the
        // stored force was cleared after use.
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, tc.expectedDv, 1e-4f) << "mode " << int(tc.mode) << " acted twice";
        DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsMotionTest, ForceAtAnOffsetPointAlsoTurnsTheBody) {
    Rigidbody* rb = FreeBody(1, false);
    Steps(1);
    // A push to +z on the right side turns the nose to the left (negative yaw).
    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + Vec3{1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    // The offset does not reduce the push: 10 N·s on 1 kg is 10 m/s wherever it is applied.
    EXPECT_NEAR(rb->velocity().z, 10, 1e-3f);
    // The torque is offset × force, (1, 0, 0) × (0, 0, 10) = (0, -10, 0), hence the negative sign.
    EXPECT_LT(rb->angularVelocity().y, -1) << "expected a turn about -y, got " << rb->angularVelocity().y;
}

TEST_F(PhysicsMotionTest, TransformSetByGameCodeTeleportsAndKeepsVelocity) {
    Rigidbody* rb = FreeBody(1, false);
    rb->SetVelocity({0, 0, 5});
    // Moves the body 0.5 m first, so that it has a simulated position which the write below must
    // override.
    Steps(5);
    rb->transform().SetPosition({30, 7, -2});
    Steps(1);
    Vec3 p = rb->transform().position();
    EXPECT_NEAR(p.x, 30, 1e-4f);
    EXPECT_NEAR(p.y, 7, 1e-4f);
    // One step at 5 m/s from the new place: -2 + 0.1 = -1.9.
    EXPECT_NEAR(p.z, -2 + 5 * kDt, 1e-4f) << "the step starts from the new place";
    EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);
}

TEST_F(PhysicsMotionTest, ANonFiniteForceIsLoggedAndIgnored) {
    Rigidbody* rb = FreeBody(1, false);
    // Clears earlier problems so that the count at the end belongs to the bad force alone.
    TakeLoggedProblems();
    rb->AddForce({std::nanf(""), 0, 0});
    // A good force in the same step must still count in full: 50 × 0.02 / 1 = 1 m/s. Had the NaN
    // been summed in, it would have spread to the velocity and the position.
    rb->AddForce({0, 0, 50});
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 50 * kDt, 1e-4f);
    EXPECT_TRUE(std::isfinite(rb->transform().position().x));
    EXPECT_EQ(TakeLoggedProblems().size(), 1u);
}

} // namespace
