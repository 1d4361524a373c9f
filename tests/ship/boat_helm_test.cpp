// Steering: a scripted ship making for its waypoints (reaching, wrapping, sitting on one,
// having none), the motors swinging with the helm, and the engine note.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "ship/ShipTestSupport.h"

namespace {

using namespace platform;
using game::BoatController;
using shiptest::ShipScene;

// One row is one ship in a scene of its own: the pose and waypoints it starts with, and the index,
// helm and throttle it must choose. The helm is the sideways part of the unit direction to the
// waypoint, seen from the ship, so it runs from -1 (port) to 1 (starboard).
struct WaypointCase {
    const char* what;
    float heading;                           // the ship's yaw, degrees
    std::vector<std::optional<Vec3>> points; // nullopt: an empty slot
    int startIndex;
    int index; // after one Update
    float helm;
    float throttle;
};

// Sine of 45 degrees: the waypoint at (-30, 0, 30) lies equally to port and ahead, so its unit
// direction has an x of -30 / 42.43 = -0.7071.
const float kDiagonal = std::sqrt(0.5f);
const std::optional<Vec3> kEmpty = std::nullopt;
// Dead ahead, so steering for it gives helm 0. In the wrapping row only the first waypoint gives
// helm 1, which shows up a wrap to a wrong slot.
const Vec3 kFar{0, 0, 90};

// The distances bracket the reach: (10, 0, 5) is 11.2 away and is passed, 15.5 away is kept. In
// the 90 degree row the bow points along +x, so -z is to starboard and the helm is 1. A ship
// without a usable waypoint gets throttle 0, while one sitting on its only waypoint keeps throttle
// 1 with the helm amidships.
const std::vector<WaypointCase> kWaypoints = {
    {"abeam to starboard", 0, {Vec3{20, 0, 0}}, 0, 0, 1, 1},
    {"dead ahead", 0, {Vec3{0, 0, 50}}, 0, 0, 0, 1},
    {"ahead to port", 0, {Vec3{-30, 0, 30}}, 0, 0, -kDiagonal, 1},
    {"in the ship's own frame", 90, {Vec3{0, 0, -20}}, 0, 0, 1, 1},
    {"within reach: makes for the next", 0, {Vec3{10, 0, 5}, Vec3{-40, 0, 0}}, 0, 1, -1, 1},
    {"just out of reach: keeps it", 0, {Vec3{15.5f, 0, 0}, Vec3{-40, 0, 0}}, 0, 0, 1, 1},
    {"the last in reach: back to the first",
     0,
     {Vec3{40, 0, 0}, kFar, kFar, kFar, Vec3{3, 4, 5}},
     4,
     0,
     1,
     1},
    {"on its only waypoint: no helm, no division by zero", 0, {Vec3{0, 0, 0}}, 0, 0, 0, 1},
    {"an index past the list starts over", 0, {Vec3{0, 0, 50}}, 7, 0, 0, 1},
    {"no waypoints at all", 0, {}, 0, 0, 0, 0},
    {"five empty slots", 0, {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}, 0, 0, 0, 0},
    {"reaches one whose next slot is empty", 0, {Vec3{3, 0, 0}, kEmpty}, 0, 1, 0, 0},
};

TEST(BoatHelm, ScriptedShipsMakeForTheirWaypoints) {
    for (const WaypointCase& c : kWaypoints) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        std::vector<BoatController::ObjectRef> points;
        for (const auto& p : c.points) {
            // An empty slot becomes a null entry instead of being left out, so the list keeps its
            // length and the indices in the table still match.
            points.push_back(p ? scene.Make("Waypoint", *p) : nullptr);
        }
        // With the body frozen the ship neither moves nor turns, so the bearing and therefore the
        // helm stay the same through the later steps.
        auto* ship = scene.Ship<BoatController>("Rival", {}, Quat::Euler(0, c.heading, 0),
                                                RigidbodyConstraints::FreezeAll, [&](BoatController& s) {
                                                    s.wayPoint = points;
                                                    s.index = c.startIndex;
                                                });
        scene.Settle();
        EXPECT_EQ(ship->index, c.index) << "expected waypoint " << c.index << ", got " << ship->index;
        // The helm comes from normalising a vector and needs a tolerance, while the throttle is
        // exactly 0 or 1 and is compared as such.
        EXPECT_NEAR(ship->m_horizontalInput, c.helm, 1e-5f)
            << "expected helm " << c.helm << ", got " << ship->m_horizontalInput;
        EXPECT_EQ(ship->m_verticalInput, c.throttle)
            << "expected throttle " << c.throttle << ", got " << ship->m_verticalInput;
        scene.Steps(3);
        const Vec3 torque = ship->lastTorque();
        // The yaw torque is twice the helm: the row ahead to port gives 2 * -0.7071 = -1.414.
        EXPECT_NEAR(torque.y, 2 * c.helm, 1e-4f) << "expected the turn of the helm, got " << torque.y;
        // Normalising a zero distance would give NaN, which could spread into the other axes,
        // whose values are not compared here.
        EXPECT_TRUE(std::isfinite(torque.x) && std::isfinite(torque.z));
        // Empty slots, empty lists and stale indices are ordinary input, so none of them may log a
        // problem.
        EXPECT_EQ(shiptest::ProblemsText(), "");
    }
}

TEST(BoatHelm, AWaypointRemovedMidCourseStopsTheShip) {
    ShipScene scene;
    GameObject* mark = scene.Make("Waypoint", {0, 0, 60});
    auto* ship = scene.Ship<BoatController>("Rival", {}, {}, RigidbodyConstraints::FreezeAll,
                                            [&](BoatController& s) { s.wayPoint = {mark}; });
    scene.Settle();
    scene.Steps(5);
    // Shows the ship was under way first; otherwise the zeros below would also hold for a ship
    // that never started.
    ASSERT_EQ(ship->m_verticalInput, 1);
    Destroy(mark);
    // The list still holds its entry for the destroyed object, so the controller has to notice
    // that on a later update and treat it like an empty slot.
    scene.Steps(5);
    EXPECT_EQ(ship->m_verticalInput, 0);
    EXPECT_EQ(ship->m_horizontalInput, 0);
    EXPECT_EQ(shiptest::ProblemsText(), "");
}

// The motors aim for a yaw of -70 times the helm and cover a fifth of the remaining way each step.
// From 0 with full helm, one step gives -70 * 0.2 = -14.
struct MotorCase {
    const char* what;
    float startYaw;
    float helm;
    int steps;
    float yaw; // signed, after the steps
};

// After n steps 0.8^n of the way is left, so 40 steps end about 0.01 degrees short of -70. From
// 350 the swing must start at -10: -10 + 0.2 * (-70 + 10) = -22, whereas starting at 350 would
// give 266, which is -94.
const MotorCase kMotors[] = {
    {"hard to starboard swings towards -70", 0, 1, 1, -14},
    {"and gets there", 0, 1, 40, -70 * (1 - std::pow(0.8f, 40.0f))},
    {"350 is -10, not a long way round", 350, 1, 1, -22},
    {"helm amidships brings 350 back towards 0", 350, 0, 1, -8},
    {"hard to port swings towards +70", 20, -1, 1, 30},
};

TEST(BoatHelm, MotorsSwingWithTheHelm) {
    for (const MotorCase& c : kMotors) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        GameObject* port = scene.Make("PortMotor");
        GameObject* starboard = scene.Make("StarboardMotor");
        port->transform().SetLocalEulerAngles({0, c.startYaw, 0});
        starboard->transform().SetLocalEulerAngles({10, c.startYaw, 0}); // tilted up: the tilt stays
        auto* ship =
            scene.Ship<BoatController>("Ship", {}, {}, RigidbodyConstraints::FreezeAll, [&](auto& s) {
                // The null sits between two real motors, so the loop must skip it and still reach
                // the one after it.
                s.m_motors = {port, nullptr, starboard};
            });
        port->transform().SetParent(&ship->transform());
        starboard->transform().SetParent(&ship->transform());
        // Feed takes the throttle first and the helm second.
        scene.Feed(ship, 0, c.helm);
        scene.Settle();
        scene.Steps(c.steps);
        for (GameObject* motor : {port, starboard}) {
            const Vec3 e = motor->transform().localEulerAngles();
            // Angles read back between 0 and 360 are folded to the signed form of the table: 346
            // becomes -14.
            const float yaw = e.y > 180 ? e.y - 360 : e.y;
            EXPECT_NEAR(yaw, c.yaw, 1e-3f) << motor->name() << ": expected yaw " << c.yaw << ", got " << yaw;
        }
        EXPECT_NEAR(starboard->transform().localEulerAngles().x, 10, 1e-3f);
    }
}

// The target pitch is 1.2 times the throttle ahead and 0.84 times its size astern, with a floor of
// 0.4. Slow astern would come to 0.2 * 0.84 = 0.168 and is raised to 0.4.
struct PitchCase {
    const char* what;
    float throttle;
    float target;
};

const PitchCase kPitch[] = {
    {"full ahead", 1, 1.2f},
    {"half ahead", 0.5f, 0.6f},
    {"stopped: the idle note", 0, 0.4f},
    {"full astern: 0.7 of full", -1, 0.84f},
    {"slow astern: never below idle", -0.2f, 0.4f},
};

TEST(BoatHelm, EngineNoteFollowsTheThrottle) {
    for (const PitchCase& c : kPitch) {
        SCOPED_TRACE(c.what);
        ShipScene scene;
        // This ship is the player's, so its throttle comes through the scene's Throttle rather
        // than through Feed as in the other tests.
        auto* ship = scene.Ship<BoatController>("Player", {}, {}, RigidbodyConstraints::FreezeAll,
                                                [](BoatController& s) { s.isPlayer = true; });
        AudioSource* engine = ship->m_boatAudioSource.get();
        // Sets a known start for the one-step check. The expected value counts a single step, so
        // the pitch must not move during Settle.
        engine->pitch = 1;
        scene.Throttle(c.throttle);
        scene.Settle();
        scene.Steps(1);
        const float expected = 1 + (c.target - 1) * 0.01f; // 0.5 × the step of the way there
        EXPECT_NEAR(engine->pitch, expected, 1e-6f)
            << "expected pitch " << expected << ", got " << engine->pitch;
        // Each step leaves 0.99 of the gap, and 0.99^1500 is about 3e-7, so even the widest gap of
        // 0.6 falls far below the tolerance.
        scene.Steps(1500);
        EXPECT_NEAR(engine->pitch, c.target, 1e-4f)
            << "expected to settle on " << c.target << ", got " << engine->pitch;
    }
}

TEST(BoatHelm, EngineNoteStaysWhenAudioIsOffOrMissing) {
    ShipScene scene;
    auto* quiet = scene.Ship<BoatController>("Quiet", {}, {}, RigidbodyConstraints::FreezeAll,
                                             [](BoatController& s) { s.m_enableAudio = false; });
    // Only the controller's reference is cleared; the AudioSource stays on the object, which is
    // why its pitch is looked up with GetComponent below.
    auto* mute = scene.Ship<BoatController>("Mute", {0, 0, 10}, {}, RigidbodyConstraints::FreezeAll,
                                            [](BoatController& s) { s.m_boatAudioSource = nullptr; });
    scene.Feed(quiet, 1, 0);
    scene.Feed(mute, 1, 0);
    scene.Settle();
    // At full throttle ten steps would raise the pitch to about 1.019, so an exact 1 shows that
    // neither source was touched.
    scene.Steps(10);
    EXPECT_EQ(quiet->m_boatAudioSource->pitch, 1.0f);
    EXPECT_EQ(mute->GetComponent<AudioSource>()->pitch, 1.0f);
    EXPECT_EQ(shiptest::ProblemsText(), "");
}

} // namespace
