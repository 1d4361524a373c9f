// The circling ship: its thrust rule settling where it does, the torque without a tilt limit,
// and the motors, fans and engine note it shares with the player's ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ship/ShipTestSupport.h"

namespace {

using namespace platform;
using game::AIBoatController;
using shiptest::ShipScene;

// One throttle and starting thrust. The thrust is checked after the first step, after `steps`
// steps and again 20 steps later.
struct AiThrustCase {
    const char* what;
    float startAccel;
    float throttle;
    float firstStep; // the thrust after one step
    float settle;
    int steps; // steps until it is there
};

const AiThrustCase kAiThrust[] = {
    {"full ahead climbs by 0.5 to exactly 100", 0, 1, 0.5f, 100, 200},
    {"half ahead settles at 0.5", 0, 0.5f, 0.25f, 0.5f, 60},
    {"half ahead at full speed stays there", 100, 0.5f, 100, 100, 1},
    {"throttle off from 10 comes down by 0.5 to rest", 10, 0, 9.5f, 0, 20},
    {"throttle off from 0.3 stays at 0.3", 0.3f, 0, 0.3f, 0.3f, 1},
    {"full astern falls by 1.0 to -30", 0, -1, -1, -30, 30},
    {"full astern from 0.5 stops once at or below -30", 0.5f, -1, -0.5f, -30.5f, 31},
};

TEST(AiBoatController, ThrustSettlesWhereItsRuleLeadsIt) {
    for (const AiThrustCase& c : kAiThrust) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        auto* ship = scene.Ship<AIBoatController>("Circler", {}, {}, RigidbodyConstraints::FreezeAll,
                                                  [&](AIBoatController& s) { s.accel = c.startAccel; });
        scene.Throttle(c.throttle);
        scene.Settle();
        EXPECT_FLOAT_EQ(ship->accelBreak, 30);
        scene.Steps(1);
        EXPECT_FLOAT_EQ(ship->accel, c.firstStep)
            << "expected " << c.firstStep << " after a step, got " << ship->accel;
        // One step has already run, so a row with `steps` of 1 takes none here and is checked
        // again on the same value.
        scene.Steps(c.steps - 1);
        // Floats near 100 lie about 7.6e-6 apart, so this tolerance demands exactly 100 in the
        // full-ahead row.
        EXPECT_NEAR(ship->accel, c.settle, 1e-6f)
            << "expected " << c.settle << " after " << c.steps << " steps, got " << ship->accel;
        // Twenty more steps tell a resting value from one the thrust was passing through.
        scene.Steps(20);
        EXPECT_NEAR(ship->accel, c.settle, 1e-6f)
            << "expected to stay on " << c.settle << ", got " << ship->accel;
        // The thrust goes out unscaled as the force, along z alone.
        EXPECT_EQ(ship->lastForce(), (Vec3{0, 0, ship->accel}));
    }
}

TEST(AiBoatController, PitchesTheBowWithoutALimitAndTurnsHardToStarboard) {
    // The expected torque is the same for a bow tilted 7 degrees either way, so a tilt limit that
    // cut the torque would fail here.
    for (float pitch : {-7.0f, 7.0f}) {
        for (float throttle : {1.0f, -1.0f}) {
            SCOPED_TRACE("pitch " + std::to_string(pitch) + ", throttle " + std::to_string(throttle));
            ShipScene scene;
            auto* ship =
                scene.Ship<AIBoatController>(Quat::Euler(pitch, 0, 0), RigidbodyConstraints::FreezeRotation);
            scene.Throttle(throttle);
            scene.Settle();
            scene.Steps(3);
            const Vec3 t = ship->lastTorque();
            // The throttle changes x alone. The 2 and the -35 appear although no steering input is
            // given, because this ship turns by itself.
            EXPECT_EQ(t, (Vec3{-35 * throttle, 2, -35}))
                << "expected (" << -35 * throttle << ", 2, -35), got (" << t.x << ", " << t.y << ", " << t.z
                << ")";
        }
    }
}

struct FanCase {
    const char* what;
    float throttle;
    Vec3 start; // local Euler angles
    float roll; // signed z after one step
};

// Each step covers a fifth of the way to the target. From 0 towards -360 that is -72; 350 counts
// as -10, and -10 plus a fifth of -350 gives -80; with the throttle off, -10 shrinks to -8.
const FanCase kFans[] = {
    {"full ahead spins towards -360", 1, {0, 0, 0}, -72},
    {"350 is -10; the other angles stay", 1, {10, 20, 350}, -80},
    {"throttle off winds back towards 0", 0, {0, 0, 350}, -8},
    {"astern spins the other way", -1, {0, 0, 0}, 72},
};

TEST(AiBoatController, FansMotorsAndTheEngineNoteFollowTheInputs) {
    for (const FanCase& c : kFans) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        GameObject* fan = scene.Make("Fan");
        fan->transform().SetLocalEulerAngles(c.start);
        GameObject* motor = scene.Make("Motor");
        auto* ship = scene.Ship<AIBoatController>("Circler", {}, {}, RigidbodyConstraints::FreezeAll,
                                                  [&](AIBoatController& s) {
                                                      // The empty slots on either side check that unset
                                                      // fans are passed over and the one between them
                                                      // still turns.
                                                      s.fans = {nullptr, fan, nullptr};
                                                      s.m_motors = {motor};
                                                  });
        AudioSource* engine = ship->m_boatAudioSource.get();
        // A known starting pitch, so that the small change of one step can be worked out below.
        engine->pitch = 1;
        scene.Throttle(c.throttle);
        scene.Settle();
        scene.Steps(1);
        const Vec3 e = fan->transform().localEulerAngles();
        // Angles read back as 0 to 360, so a roll of -72 arrives as 288 and is folded to its
        // signed value.
        const float roll = e.z > 180 ? e.z - 360 : e.z;
        EXPECT_NEAR(roll, c.roll, 1e-3f) << "expected fan roll " << c.roll << ", got " << roll;
        EXPECT_NEAR(e.x, c.start.x, 1e-3f);
        EXPECT_NEAR(e.y, c.start.y, 1e-3f);
        // The motor swings the same -14 in each row, throttle off included, and reads back as 346.
        const float yaw = motor->transform().localEulerAngles().y - 360;
        EXPECT_NEAR(yaw, -14, 1e-3f) << "expected the helm hard over to swing the motor to -14, got " << yaw;
        // Ahead the target is 1.2, astern 1.2 × 0.7 = 0.84, and with the throttle off the floor of
        // 0.4 applies. The pitch moves 1% of the way per step: 1.002, 0.9984 and 0.994.
        float target = std::max(1.2f * std::fabs(c.throttle) * (c.throttle < 0 ? 0.7f : 1.0f), 0.4f);
        EXPECT_NEAR(engine->pitch, 1 + (target - 1) * 0.01f, 1e-6f);
        EXPECT_EQ(shiptest::ProblemsText(), "");
    }
}

} // namespace
