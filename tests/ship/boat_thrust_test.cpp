// The ship's thrust and turn through the engine loop: inertia steps towards the throttle's
// target, the astern share with its doubled change, the bow-tilt limit, and what the body
// really does with the force and torque.
#include <gtest/gtest.h>

#include <cmath>

#include "ship/ShipTestSupport.h"

namespace {

using namespace platform;
using game::BoatController;
using shiptest::ShipScene;

// The thrust target is 100 times the throttle ahead and 30 times astern, with the throttle held to
// -1..1. The pitch torque is -35 times the throttle without that limit, so a throttle of -3 gives
// a target of -30 but a torque of 105.
struct ThrustCase {
    const char* what;
    float startAccel;
    float throttle;
    float perStep; // change of the thrust each step until it lands
    float target;
    int steps;        // steps to land on the target
    float tiltTorque; // pitch torque of the first step, the ship level
};

// The steps follow from distance over change: 100 to -30 at 1 a step takes 130. In the uneven row
// 199 steps reach 0.2 + 99.5 = 99.7, and the last one adds only 0.3.
const ThrustCase kThrust[] = {
    {"full ahead from rest", 0, 1, 0.5f, 100, 200, -35},
    {"full ahead to full astern", 100, -1, -1.0f, -30, 130, 35},
    {"half ahead from full speed", 100, 0.5f, -0.5f, 50, 100, -17.5f},
    {"beyond full ahead: the thrust of 1, the pitch of 1.7", 0, 1.7f, 0.5f, 100, 200, -59.5f},
    {"full astern from rest: 0.3 of full speed, twice as quick", 0, -1, -1.0f, -30, 30, 35},
    {"beyond full astern", 0, -3, -1.0f, -30, 30, 105},
    {"half astern from rest", 0, -0.5f, -1.0f, -15, 15, 17.5f},
    {"stop from full astern: the plain change once the throttle is off", -30, 0, 0.5f, 0, 60, 0},
    {"uneven distance: the last step is short", 0.2f, 1, 0.5f, 100, 200, -35},
};

TEST(BoatThrust, MovesByTheInertiaStepAndLandsOnTheTarget) {
    for (const ThrustCase& c : kThrust) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        // Frozen rotation keeps the ship level, so the bow-tilt limit cannot cut the pitch torque.
        auto* ship = scene.Ship<BoatController>({}, RigidbodyConstraints::FreezeRotation);
        ship->accel = c.startAccel;
        scene.Feed(ship, c.throttle, 0);
        scene.Settle();
        for (int i = 1; i <= c.steps; ++i) {
            scene.Steps(1);
            // The last step expects the target itself, since a full change could overshoot it, as
            // in the uneven row.
            const float expected = i == c.steps ? c.target : c.startAccel + c.perStep * i;
            if (std::abs(ship->accel - expected) > 1e-3f) {
                ADD_FAILURE() << "step " << i << ": expected thrust " << expected << ", got " << ship->accel;
                // Once one step is off the later ones would be too, so only the first miss is
                // reported.
                break;
            }
            if (i == 1) {
                EXPECT_FLOAT_EQ(ship->lastTorque().x, c.tiltTorque)
                    << "expected pitch torque " << c.tiltTorque << ", got " << ship->lastTorque().x;
            }
            const Vec3 force = ship->lastForce();
            // The force must equal the thrust exactly and point along the ship's own z axis, with
            // nothing sideways or upwards.
            if (force.x != 0 || force.y != 0 || force.z != ship->accel) {
                ADD_FAILURE() << "step " << i << ": expected the force (0, 0, " << ship->accel << "), got ("
                              << force.x << ", " << force.y << ", " << force.z << ")";
                break;
            }
        }
        scene.Steps(10);
        // Exact equality fails if the thrust stops near the target or swings around it instead of
        // landing on it.
        EXPECT_EQ(ship->accel, c.target) << "expected to stay on " << c.target << ", got " << ship->accel;
        EXPECT_EQ(shiptest::ProblemsText(), "");
    }
}

TEST(BoatThrust, ScalesWithFinalSpeedAndInertia) {
    ShipScene scene;
    // Both values are set in the setup callback, before the ship starts, because the astern limit
    // accelBreak is worked out from the final speed: 0.3 * 40 = 12.
    auto* ship =
        scene.Ship<BoatController>("Ship", {}, {}, RigidbodyConstraints::FreezeRotation, [](auto& s) {
            s.m_FinalSpeed = 40;
            s.m_InertiaFactor = 0.05f;
        });
    auto* feed = scene.Feed(ship, -1, 0);
    scene.Settle();
    EXPECT_FLOAT_EQ(ship->accelBreak, 12) << "expected 0.3 of full speed astern, got " << ship->accelBreak;
    scene.Steps(1);
    EXPECT_FLOAT_EQ(ship->accel, -4) << "expected twice 40 × 0.05 astern, got " << ship->accel;
    // Two more steps of -4 bring the thrust from -4 to -12, just on the astern limit.
    scene.Steps(2);
    EXPECT_FLOAT_EQ(ship->accel, -12);
    // The first of the next two steps still uses the old input and stays at -12. The second moves
    // ahead by the plain 40 * 0.05 = 2, because the doubled change applies only with the throttle
    // astern.
    feed->vertical = 1;
    scene.Steps(2); // the input reaches the step after the Update that read it
    EXPECT_FLOAT_EQ(ship->accel, -10) << "expected 2 a step ahead, got " << ship->accel;
}

struct TiltCase {
    const char* what;
    float pitch; // Euler x: positive lowers the bow
    float throttle;
    float torque;
};

// The limit is bracketed by 7 degrees (past it) and 5 degrees (inside it). Past the limit only the
// torque that would tilt the bow further is dropped; the one that levels the ship stays at full
// size.
const TiltCase kTilt[] = {
    {"bow up past the limit, ahead: lifts no further", -7, 1, 0},
    {"bow up past the limit, astern: brings it down", -7, -1, 35},
    {"bow down past the limit, astern: dips no further", 7, -1, 0},
    {"bow down past the limit, ahead: lifts it", 7, 1, -35},
    {"bow up inside the limit, ahead", -5, 1, -35},
    {"bow down inside the limit, astern", 5, -1, 35},
    {"throttle off", -7, 0, 0},
};

TEST(BoatThrust, BowTiltStopsAtSixDegreesEitherWay) {
    for (const TiltCase& c : kTilt) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        auto* ship =
            scene.Ship<BoatController>(Quat::Euler(c.pitch, 30, 0), RigidbodyConstraints::FreezeRotation);
        scene.Feed(ship, c.throttle, 0);
        scene.Settle();
        for (int i = 1; i <= 5; ++i) {
            scene.Steps(1);
            if (ship->lastTorque().x != c.torque) {
                ADD_FAILURE() << "step " << i << ": expected pitch torque " << c.torque << ", got "
                              << ship->lastTorque().x;
                break;
            }
        }
    }
}

TEST(BoatThrust, PushesAlongTheBowAndTurnsToStarboardWithTheHelm) {
    ShipScene scene;
    // Heading +x; rotation held so that only the thrust shows in the motion.
    auto* ahead = scene.Ship<BoatController>(Quat::Euler(0, 90, 0), RigidbodyConstraints::FreezeRotation);
    scene.Feed(ahead, 1, 0);
    scene.Settle();
    scene.Steps(100);
    // Thrust 0.5 … 50 N over 100 steps on 1 t: 2525 N × 0.02 s / 1000 kg.
    const Vec3 v = ahead->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 0.0505f, 0.001f) << "expected to gather way along the bow (+x), got vx " << v.x;
    EXPECT_NEAR(v.z, 0, 1e-5f) << "expected no way sideways, got vz " << v.z;

    // The second half leaves the body free to turn, so it shows what the torques really do rather
    // than only what was asked for.
    ShipScene turning;
    auto* ship = turning.Ship<BoatController>();
    turning.Feed(ship, 0, 1);
    turning.Settle();
    turning.Steps(20);
    EXPECT_EQ(ship->lastTorque().y, 2.0f);
    // Full helm also heels the ship: the roll torque is -35 times the helm, beside the yaw torque
    // of 2 times the helm.
    EXPECT_EQ(ship->lastTorque().z, -35.0f);
    const Vec3 w =
        ship->transform().InverseTransformDirection(ship->GetComponent<Rigidbody>()->angularVelocity());
    // Only the signs are checked, because the rates themselves also depend on how the body resists
    // turning.
    EXPECT_GT(w.y, 0) << "expected a turn to starboard (clockwise from above), got yaw rate " << w.y;
    EXPECT_LT(w.z, 0) << "expected a heel to starboard, got roll rate " << w.z;
}

TEST(BoatThrust, WithoutABodyItKeepsCountingAndSaysSoOnce) {
    ShipScene scene;
    GameObject* o = scene.Make("Raft");
    // The component is added to a plain object instead of through the scene's Ship helper, so
    // there is no Rigidbody to push.
    auto* ship = o->AddComponent<BoatController>();
    scene.Feed(ship, 1, 0);
    scene.Settle();
    scene.Steps(20);
    // The thrust still counts up, 20 * 0.5 = 10, while the recorded force stays zero because
    // nothing was pushed.
    EXPECT_FLOAT_EQ(ship->accel, 10);
    EXPECT_EQ(ship->lastForce(), Vec3{});
    const std::string problems = shiptest::ProblemsText();
    EXPECT_NE(problems.find("BoatController on Raft: no Rigidbody"), std::string::npos) << problems;
    scene.Steps(20);
    // Reading the problems also empties them, so an empty text here means the second 20 steps did
    // not repeat the message.
    EXPECT_EQ(shiptest::ProblemsText(), "");
}

TEST(BoatThrust, ResetDragIsCallableByName) {
    ShipScene scene;
    auto* ship = scene.Ship<BoatController>();
    scene.Settle();
    // The method is looked up by its name as text, so renaming it in the class without its
    // registration breaks this call.
    ship->Invoke("resetDrag", 0.5f);
    // 30 steps of 0.02 s make 0.6 s, just past the delay of 0.5 s.
    scene.Steps(30);
    EXPECT_EQ(ship->GetComponent<Rigidbody>()->drag, 2.0f);
    EXPECT_EQ(shiptest::ProblemsText(), "");
}

} // namespace
