// The path mover: where it carries its object over game time when played, stopped, looped or
// frozen, how it turns the object along the path, bad paths, and a kinematic body carried
// into a free-standing trigger volume.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics/PhysicsTestSupport.h"
#include "platform/motion/MotionComponents.h"
#include "platform/motion/WaypointPathMover.h"

namespace {

using namespace platform;

// Lets a path mover run in a small physics scene and compares its position, facing and playing
// state with values worked out from speed and time. MakeMover sets up the object with an L-shaped
// path, a test calls Play or Stop and lets Seconds pass, and ExpectAt checks the place. The path
// is 20 m long, so at 5 m/s it ends after 4 s. One test is a table of such steps; the last adds a
// collider and a kinematic body to see trigger contacts.
class WaypointPathMoverTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    WaypointPathMoverTest() { RegisterMotionComponents(); }

    // At the origin, facing +z; the path runs 10 m up +z, then 10 m along +x, at 5 m/s.
    WaypointPathMover* MakeMover(const std::function<void(WaypointPathMover&)>& setUp = nullptr) {
        GameObject* o = GameObject::Create("Mover");
        // Inactive while it is being filled in, so that the mover first becomes active with its
        // final path, speed and flags.
        o->SetActive(false);
        auto* m = o->AddComponent<WaypointPathMover>();
        m->waypoints = {{0, 0, 10}, {10, 0, 10}};
        m->speed = 5;
        // Runs after the defaults, so a test can replace any of them.
        if (setUp) {
            setUp(*m);
        }
        o->SetActive(true);
        return m;
    }
};

void ExpectAt(const WaypointPathMover& m, Vec3 expected, const std::string& when) {
    const Vec3 p = m.transform().position();
    // At 5 m/s a frame of 1/60 s covers about 0.083 m, so with this tolerance of 0.05 m even a
    // result one frame out fails.
    EXPECT_NEAR(Vec3::Distance(p, expected), 0, 0.05f) << when << ": expected (" << expected.x << ", " << expected.y
                                                        << ", " << expected.z << ") got (" << p.x << ", " << p.y
                                                        << ", " << p.z << ")";
}

struct MoveStep {
    // With 0 no time passes, and `act` happens at the same moment as the step before.
    double seconds;            // game time to run first
    std::function<void(WaypointPathMover&)> act; // then this, if any
    Vec3 at;                   // then it is here
    bool playing;
};
struct MoveCase {
    const char* name;
    std::function<void(WaypointPathMover&)> setUp;
    std::vector<MoveStep> steps;
};

// Places follow from 5 m per second. After 3 s the mover has gone 15 m: 10 up and 5 along, at (5,
// 0, 10). After 5 s a loop has gone 25 m: the whole path and 5 m back towards the first waypoint,
// again (5, 0, 10). The way back, for a loop or a second Play, leads to that waypoint at (0, 0,
// 10) and not to the origin where the object began.
TEST_F(WaypointPathMoverTest, CarriesItsObjectAlongThePathAsPlayedAndStopped) {
    auto play = [](WaypointPathMover& m) { m.Play(); };
    auto stop = [](WaypointPathMover& m) { m.Stop(); };
    const std::vector<MoveCase> cases = {
        {"waits until played", nullptr, {{1, nullptr, {0, 0, 0}, false}, {0, play, {0, 0, 0}, true}, {1, nullptr, {0, 0, 5}, true}}},
        {"plays on start", [](WaypointPathMover& m) { m.playOnStart = true; }, {{1, nullptr, {0, 0, 5}, true}}},
        {"rounds the corner and stops at the last waypoint",
         nullptr,
         {{0, play, {0, 0, 0}, true}, {3, nullptr, {5, 0, 10}, true}, {2, nullptr, {10, 0, 10}, false},
          {1, nullptr, {10, 0, 10}, false}}},
        {"stop holds it, play carries on",
         nullptr,
         {{0, play, {0, 0, 0}, true}, {1, stop, {0, 0, 5}, false}, {1, nullptr, {0, 0, 5}, false},
          {0, play, {0, 0, 5}, true}, {1, nullptr, {0, 0, 10}, true}}},
        {"a finished path plays again from the first waypoint",
         nullptr,
         {{0, play, {0, 0, 0}, true}, {5, play, {10, 0, 10}, true}, {1, nullptr, {5, 0, 10}, true}}},
        {"a loop heads back to the first waypoint",
         [](WaypointPathMover& m) { m.loop = true; },
         {{0, play, {0, 0, 0}, true}, {5, nullptr, {5, 0, 10}, true}, {1, nullptr, {0, 0, 10}, true},
          {1, nullptr, {5, 0, 10}, true}}},
        {"time scale 0 freezes it",
         nullptr,
         {{0, play, {0, 0, 0}, true}, {1, [](WaypointPathMover&) { Time::SetTimeScale(0); }, {0, 0, 5}, true},
          {1, nullptr, {0, 0, 5}, true}, {0, [](WaypointPathMover&) { Time::SetTimeScale(1); }, {0, 0, 5}, true},
          {1, nullptr, {0, 0, 10}, true}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        WaypointPathMover* m = MakeMover(c.setUp);
        engine.Frame(1.0 / 60); // Start
        // A mover with playOnStart may already have moved in the frame above. Putting it back lets
        // the distances be counted from the origin.
        m->transform().SetPosition({0, 0, 0});
        double elapsed = 0;
        for (const MoveStep& step : c.steps) {
            if (step.seconds > 0) {
                // Real time; the time scale decides how much of it is game time.
                Seconds(step.seconds);
                elapsed += step.seconds;
            }
            if (step.act) {
                step.act(*m);
            }
            ExpectAt(*m, step.at, "after " + std::to_string(elapsed) + " s");
            EXPECT_EQ(m->IsPlaying(), step.playing) << "after " << elapsed << " s";
        }
        // The time scale is not part of the mover and would outlast it, so each case hands on the
        // normal value.
        Time::SetTimeScale(1);
        DestroyImmediate(&m->gameObject());
    }
}

TEST_F(WaypointPathMoverTest, TurnsItsForwardAlongTheDirectionOfTravel) {
    WaypointPathMover* facing = MakeMover([](WaypointPathMover& m) { m.maxBankAngle = 30; });
    WaypointPathMover* fixed = MakeMover([](WaypointPathMover& m) { m.faceAlongPath = false; });
    facing->Play();
    fixed->Play();
    Seconds(1);
    EXPECT_GT(facing->transform().forward().z, 0.999f) << "along the first leg";
    // 2.1 s in all is 10.5 m, half a metre past the corner, where the turn has begun but is not
    // finished.
    Seconds(1.1);
    // Just round the corner: part-way turned to starboard and rolled into the turn.
    const Vec3 turning = facing->transform().forward();
    EXPECT_GT(turning.x, 0.2f);
    EXPECT_GT(turning.z, 0.1f);
    EXPECT_LT(facing->transform().right().y, -0.05f) << "a turn to starboard lowers the starboard wing";
    // 3.5 s in all is 17.5 m, still short of the end, so the mover is under way on a straight leg
    // and the roll must have gone.
    Seconds(1.4);
    EXPECT_GT(facing->transform().forward().x, 0.99f) << "along the second leg";
    EXPECT_NEAR(facing->transform().right().y, 0, 0.05f) << "level again";
    EXPECT_GT(fixed->transform().forward().z, 0.9999f) << "without faceAlongPath the facing stays";
}

TEST_F(WaypointPathMoverTest, ABadPathIsReportedAndStaysStill) {
    const std::vector<std::pair<const char*, std::function<void(WaypointPathMover&)>>> cases = {
        {"no waypoints", [](WaypointPathMover& m) { m.waypoints.clear(); }},
        {"speed 0", [](WaypointPathMover& m) { m.speed = 0; }},
    };
    for (const auto& [name, setUp] : cases) {
        SCOPED_TRACE(name);
        // Empties the log, so that the count below belongs to this case alone.
        TakeLoggedProblems();
        WaypointPathMover* m = MakeMover(setUp);
        m->Play();
        Seconds(0.5);
        EXPECT_FALSE(m->IsPlaying());
        ExpectAt(*m, {0, 0, 0}, "after 0.5 s");
        const auto problems = TakeLoggedProblems();
        // Exactly one, although half a second of frames has passed since Play: the report is not
        // repeated.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].text.find("\"Mover\""), std::string::npos) << problems[0].text;
        DestroyImmediate(&m->gameObject());
    }
}

TEST_F(WaypointPathMoverTest, CarriesAKinematicBodyIntoAFreeStandingTrigger) {
    // The zone spans z 19 to 21 and the mover's box reaches 1.5 ahead and behind, so they overlap
    // while the mover is between 17.5 and 22.5.
    GameObject* zone = Make("Zone", {0, 0, 20});
    Box(zone, {6, 6, 2}, true);
    auto* zoneLog = zone->AddComponent<physicstest::ContactLog>();
    WaypointPathMover* m = MakeMover([](WaypointPathMover& mover) {
        // The waypoint lies beyond the 30 m covered in the test's 3 s, so the mover is still
        // travelling at the last check.
        mover.waypoints = {{0, 0, 40}};
        mover.speed = 10;
    });
    Box(&m->gameObject(), {1, 1, 3});
    Rigidbody* body = Body(&m->gameObject(), 1, false);
    // The path alone moves the body. Physics only reports what it touches.
    body->isKinematic = true;
    auto* log = m->gameObject().AddComponent<physicstest::ContactLog>();
    m->Play();
    Seconds(1.5);
    EXPECT_EQ(log->Count("TriggerEnter:Zone"), 0) << "still short of the zone at 15 m";
    Seconds(0.5);
    EXPECT_EQ(log->Count("TriggerEnter:Zone"), 1) << "entered once by 20 m";
    // The contact is told to both sides, so the zone needs a log of its own.
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Mover"), 1);
    Seconds(1);
    EXPECT_EQ(log->Count("TriggerExit:Zone"), 1) << "and left it behind by 30 m";
    EXPECT_NEAR(m->transform().position().z, 30, 0.2f);
}

} // namespace
