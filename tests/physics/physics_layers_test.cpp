// The layer collision matrix and ray queries.
#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"
#include "platform/physics/Physics.h"

namespace {

using namespace platform;

// Checks which colliders can meet or be found, through the layer matrix and through the masks of
// ray queries. The layer tests drop balls onto the layer 0 floor and tell a landing from a fall by
// height alone: about 0.5 when resting, below 0 when passing through. The ray test builds a row of
// walls, a trigger and a compound ship along z, then varies one query argument at a time.
class PhysicsLayerTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    GameObject* Ball(const std::string& name, float x, int layer) {
        GameObject* o = Make(name, {x, 1, 0});
        // The layer is set before the collider and body are added, so both begin on the intended
        // layer.
        o->SetLayer(layer);
        Sphere(o);
        Body(o);
        return o;
    }
};

TEST_F(PhysicsLayerTest, IgnoredLayerPairsPassThroughEachOther) {
    Floor(); // layer 0
    Physics::IgnoreLayerCollision(8, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8)) << "the matrix is symmetric";
    // The balls are 4 m apart, so they cannot touch and the floor alone decides where they end.
    GameObject* ghost = Ball("Ghost", -2, 8);
    GameObject* solid = Ball("Solid", 2, 9);
    Seconds(1);
    EXPECT_LT(ghost->transform().position().y, -1) << "layer 8 ignores the floor";
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f) << "layer 9 still lands";

    // Changed while resting: existing contacts go too.
    Physics::IgnoreLayerCollision(9, 0);
    // Half a second of falling from 0.5 covers about 1.2 m, well past the check at 0. A body
    // already at rest has to start moving again for this.
    Seconds(0.5);
    EXPECT_LT(solid->transform().position().y, 0) << "expected the resting ball to fall once ignored";
    // Passing false turns collision back on; without that argument the pair is ignored.
    Physics::IgnoreLayerCollision(8, 0, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
}

TEST_F(PhysicsLayerTest, AnObjectMovedToAnIgnoredLayerStopsColliding) {
    Floor();
    Physics::IgnoreLayerCollision(3, 0);
    // Starts on layer 0, which still meets the floor, so it lands before the layer changes.
    GameObject* ball = Ball("Ball", 0, 0);
    Seconds(1);
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    ball->SetLayer(3);
    Seconds(0.5);
    EXPECT_LT(ball->transform().position().y, 0);
}

TEST_F(PhysicsLayerTest, BadLayerNumbersAreLoggedAndChangeNothing) {
    TakeLoggedProblems();
    Physics::IgnoreLayerCollision(-1, 40);
    // Both numbers are bad but one call logs one problem. The log is read before the query below,
    // so nothing from that can add to the count.
    EXPECT_EQ(TakeLoggedProblems().size(), 1u);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 40));
}

TEST_F(PhysicsLayerTest, RaycastFindsTheNearestColliderInTheMask) {
    GameObject* nearWall = Make("Near", {0, 0, 5});
    nearWall->SetLayer(4);
    Box(nearWall, {4, 4, 1});
    GameObject* farWall = Make("Far", {0, 0, 10});
    Box(farWall, {4, 4, 1});
    // A trigger standing in front of both walls. The first ray must pass through it, since
    // triggers are not hit by default.
    GameObject* medal = Make("Medal", {0, 0, 2});
    Box(medal, {1, 1, 1}, true);
    GameObject* ship = Make("Ship", {0, 0, 20});
    // The ship has no collider of its own, so hits on it come through the cabin. Gravity is off so
    // that it stays put during the later step.
    Rigidbody* rb = Body(ship, 1, false);
    GameObject* cabin = Make("Cabin");
    cabin->transform().SetParent(&ship->transform(), false);
    cabin->transform().SetLocalPosition({0, 2, 0});
    Box(cabin, {1, 1, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit)) << "colliders count before the first step";
    EXPECT_EQ(hit.gameObject, nearWall);
    // The wall is 1 deep and centred at z = 5, so its near face is at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, ~(1u << 4)));
    EXPECT_EQ(hit.gameObject, farWall) << "layer 4 masked out";
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, Physics::kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject, medal) << "triggers when asked";
    // The same ray stops 0.5 m short of the wall's face.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4, hit)) << "too short";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 4, hit)) << "no direction";

    Steps(1);
    // Comes from behind at the cabin's height. The cabin's far face is at z = 20.5, so the
    // distance is 30 - 20.5 = 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 2, 30}, {0, 0, -1}, 100, hit));
    EXPECT_EQ(hit.collider, cabin->GetComponent<Collider>()) << "the child collider of the compound";
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.gameObject, ship) << "a body's hit names the body's object";
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

} // namespace
