// Loopmove on a real engine: the waypoint rules frame by frame (a speed of 60 units a second
// makes each 1/60 s frame one unit long), time scale 0, and a lift carrying a "Player" body
// through the physics.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "world/AmbientTestSupport.h"
#include "world/Loopmove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ambienttest::Near;
using platform::GameObject;
using platform::Vec3;

struct Track : ambienttest::AmbientScene {
    // Waypoints at x = 0 and x = 3; the mover starts on the first.
    explicit Track(bool loop, Vec3 start = {}) {
        mover = Make("Mover", start);
        move = mover->AddComponent<game::Loopmove>();
        for (float x : {0.0f, 3.0f}) {
            GameObject* w = Make("W" + std::to_string(static_cast<int>(x)), {x, 0, 0});
            move->waypoints.push_back(&w->transform());
        }
        move->waypointRadius = 0.5f;
        move->speed = 60;
        move->loop = loop;
    }
    float X() const { return mover->transform().position().x; }

    GameObject* mover = nullptr;
    game::Loopmove* move = nullptr;
};

// One row per frame: where the mover stands after it, what it heads for, and whether it runs.
struct Step {
    float x;
    int target;
    bool enabled;
};

TEST(Loopmove, FollowsTheWaypointsFrameByFrame) {
    // Frame 1 starts within the radius of waypoint 0, so it heads for waypoint 1 at once.
    // Frame 4 reaches the last waypoint: it turns back to waypoint 0 and takes that step.
    const std::vector<Step> once = {{1, 1, true}, {2, 1, true}, {3, 1, true}, {2, 0, false}, {2, 0, false}};
    const std::vector<Step> looping = {{1, 1, true}, {2, 1, true}, {3, 1, true}, {2, 0, true},
                                       {1, 0, true}, {0, 0, true}, {1, 1, true}};
    for (bool loop : {false, true}) {
        Track t(loop);
        const std::vector<Step>& rows = loop ? looping : once;
        for (size_t i = 0; i < rows.size(); ++i) {
            t.Frames(1);
            SCOPED_TRACE(std::string(loop ? "loop" : "once") + ", frame " + std::to_string(i + 1));
            EXPECT_NEAR(t.X(), rows[i].x, 1e-4f) << "expected x " << rows[i].x << " got " << t.X();
            EXPECT_EQ(t.move->targetwaypoint, rows[i].target);
            EXPECT_EQ(t.move->enabled(), rows[i].enabled);
        }
    }
}

TEST(Loopmove, StoppedAtTheEndResumesTowardsTheFirstWaypointWhenEnabled) {
    Track t(false);
    t.Frames(10);
    ASSERT_FALSE(t.move->enabled());
    ASSERT_NEAR(t.X(), 2, 1e-4f);
    t.move->SetEnabled(true);
    t.Frames(1);
    EXPECT_NEAR(t.X(), 1, 1e-4f) << "one step on towards waypoint 0";
    t.Frames(2);
    EXPECT_NEAR(t.X(), 1, 1e-4f) << "within the radius of waypoint 0 it turns to waypoint 1 again";
    EXPECT_EQ(t.move->targetwaypoint, 1);
}

TEST(Loopmove, EndsExactlyOnAWaypointCloserThanAStep) {
    Track t(true, {-0.8f, 0, 0});
    t.move->speed = 1; // 1/60 unit a frame: 0.3 units from the radius edge to the waypoint
    t.move->waypointRadius = 0.01f;
    t.Frames(30);
    EXPECT_LT(t.X(), 0) << "still on its way";
    t.Frames(30);
    EXPECT_NEAR(t.X(), 0.2f, 1e-3f) << "past waypoint 0 and on towards waypoint 1";
}

TEST(Loopmove, StandsStillAtTimeScaleZero) {
    Track t(true, {-5, 0, 0});
    t.move->speed = 2;
    t.Frames(1);
    const float x = t.X();
    t.engine.time().timeScale = 0;
    t.Frames(30);
    EXPECT_FLOAT_EQ(t.X(), x);
    t.engine.time().timeScale = 1;
    t.Frames(1);
    EXPECT_NEAR(t.X(), x + 2.0f / 60, 1e-4f);
}

TEST(Loopmove, MissingWaypointsAreReportedAndTheMoverStaysPut) {
    Track t(true, {1, 2, 3});
    t.move->waypoints.push_back(nullptr);
    t.Frames(3);
    EXPECT_NE(ambienttest::Problems().find("Mover: Loopmove: waypoints[2] names no object"),
              std::string::npos);
    EXPECT_TRUE(Near(t.mover->transform().position(), {1, 2, 3})) << "expected no motion on half a route";

    Track empty(true, {1, 2, 3});
    empty.move->waypoints.clear();
    empty.Frames(3);
    EXPECT_NE(ambienttest::Problems().find("Mover: Loopmove: no waypoints"), std::string::npos);
    EXPECT_TRUE(Near(empty.mover->transform().position(), {1, 2, 3}))
        << "expected no motion without waypoints";
}

Vec3 Position(GameObject* o) {
    return o->transform().position();
}
float Velocity(GameObject* o) {
    return o->GetComponent<platform::Rigidbody>()->velocity().y;
}

// A lift deck on a kinematic body under a rig object, rising 1 m/s from y = 0 to y = 3, with
// a "Player" crate and an untagged one resting on it.
struct Lift : ambienttest::AmbientScene {
    Lift() {
        engine.AddService(&physics);
        rig = Make("LiftRig");
        deck = Make("Deck", {}, rig);
        deck->AddComponent<platform::BoxCollider>()->size = {6, 0.5f, 6};
        deck->AddComponent<platform::Rigidbody>()->isKinematic = true;
        move = deck->AddComponent<game::Loopmove>();
        for (float y : {0.0f, 3.0f}) {
            move->waypoints.push_back(
                &Make("Stop" + std::to_string(static_cast<int>(y)), {0, y, 0}, rig)->transform());
        }
        move->speed = 0; // waiting at the bottom until a test sets it going
        move->waypointRadius = 0.05f;
        ship = Crate("Ship", {-1.5f, 0.76f, 0});
        ship->SetTag("Player");
        other = Crate("Crate", {1.5f, 0.76f, 0});
    }
    GameObject* Crate(const std::string& name, Vec3 at) {
        GameObject* o = Make(name, at);
        o->AddComponent<platform::BoxCollider>()->size = {1, 1, 1};
        o->AddComponent<platform::Rigidbody>();
        return o;
    }

    platform::PhysicsService physics{&engine};
    GameObject* rig = nullptr;
    GameObject* deck = nullptr;
    GameObject* ship = nullptr;
    GameObject* other = nullptr;
    game::Loopmove* move = nullptr;
};

TEST(Loopmove, LiftCarriesAPlayerBodyUnderItsRigAndLetsGoAtTheTop) {
    Lift l;
    l.Frames(20);
    ASSERT_EQ(l.ship->transform().parent(), &l.rig->transform())
        << "a Player body resting on the deck is held";
    EXPECT_EQ(l.other->transform().parent(), nullptr) << "untagged bodies are left alone";

    l.move->speed = 1;
    l.Frames(90); // 1.5 s up
    const float deckY = Position(l.deck).y;
    EXPECT_NEAR(deckY, 1.5f, 0.05f);
    EXPECT_NEAR(Position(l.ship).y, deckY + 0.75f, 0.06f) << "the ship should ride on the deck";
    EXPECT_NEAR(Velocity(l.ship), 1, 0.4f) << "lifted at the deck's speed, not thrown off";
    EXPECT_NEAR(Position(l.ship).x, -1.5f, 0.05f) << "no sideways shove";
    EXPECT_EQ(l.ship->transform().parent(), &l.rig->transform());

    l.Frames(120); // past the top: the lift stops and switches itself off
    EXPECT_FALSE(l.move->enabled());
    EXPECT_NEAR(Position(l.deck).y, 2.95f, 0.03f) << "stopped within the radius of the top, one step back";
    EXPECT_EQ(l.ship->transform().parent(), nullptr) << "a stopped lift lets go of what it held";
    const float top = Position(l.deck).y + 0.75f;
    EXPECT_NEAR(Position(l.ship).y, top, 0.06f);
    l.Frames(30);
    EXPECT_NEAR(Position(l.ship).y, top, 0.06f) << "and the ship stays on the deck";
}

// A ship's drag is stronger than the grip of the deck under it: a deck that moves across the
// ground takes the body it holds along at its own pace, without slewing it round.
TEST(Loopmove, ADeckMovingAcrossTakesItsPlayerBodyAlongAtItsPace) {
    Lift l;
    l.ship->GetComponent<platform::Rigidbody>()->drag = 2;
    l.Frames(20);
    ASSERT_EQ(l.ship->transform().parent(), &l.rig->transform());
    l.move->waypoints = {&l.Make("Across", {0, 0, 8}, l.rig)->transform()};
    l.move->speed = 2;
    const float onDeck = Position(l.ship).z - Position(l.deck).z;
    l.Frames(120); // 2 s: 4 m across
    EXPECT_NEAR(Position(l.deck).z, 4, 0.1f);
    EXPECT_NEAR(Position(l.ship).z - Position(l.deck).z, onDeck, 0.1f)
        << "expected the ship to keep its place on the deck, got it " << Position(l.deck).z - Position(l.ship).z
        << " m astern of it";
    EXPECT_NEAR(std::remainder(l.ship->transform().eulerAngles().y, 360.0f), 0, 0.5f) << "carried straight, not slewed round";
}

TEST(Loopmove, ABodyLeavingTheDeckGoesBackToTheTopLevelWhereItIs) {
    Lift l;
    l.move->speed = 1;
    l.move->loop = true;
    l.Frames(30);
    ASSERT_EQ(l.ship->transform().parent(), &l.rig->transform());
    // Moving the rig carries its children, the held body with them, through the physics.
    l.rig->transform().SetPosition({0, 0, 4});
    l.Frames(2);
    EXPECT_NEAR(Position(l.ship).z, 4, 0.05f) << "the held body should move with the rig";
    EXPECT_NEAR(Position(l.other).z, 0, 0.05f);

    // Lifted clear of the deck, it is let go where it is, keeping its motion.
    l.ship->transform().SetPosition(Position(l.ship) + Vec3{0, 5, 0});
    l.Frames(3);
    EXPECT_EQ(l.ship->transform().parent(), nullptr);
    const Vec3 freed = Position(l.ship);
    EXPECT_NEAR(freed.z, 4, 0.05f);
    EXPECT_GT(freed.y, 5) << "expected the ship well above the deck, got y " << freed.y;
    l.Frames(1);
    EXPECT_LT(Vec3::Distance(Position(l.ship), freed), 0.2f) << "no jump when let go";
}

} // namespace
