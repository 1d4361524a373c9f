// Collisions against static scenery and between bodies: resting, the contact hooks and what
// they carry, compound bodies made of child colliders.
#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace {

using namespace platform;
using physicstest::ContactLog;

// Drops bodies onto static scenery, runs the engine for a fixed game time and then checks both
// where they came to rest and which contact hooks were heard. The fixture supplies the engine and
// the body helpers, while ContactLog components on either side of a pair record what that side was
// told. Expected heights follow from the shapes' half extents above a floor top at y = 0. Some
// tests then change the scene by teleporting, destroying or editing something, and step again
// before checking, since the physics side picks up such changes during a step.
class PhysicsContactTest : public ::testing::Test, public physicstest::PhysicsScene {};

// At rest a centre sits half the shape's vertical extent above the floor: 0.5 for the ball's
// radius, 2 / 2 = 1 for the crate.
TEST_F(PhysicsContactTest, ShapesComeToRestOnAStaticBoxFloor) {
    Floor();
    struct Case {
        const char* name;
        float restingCenterY;
    };
    GameObject* ball = Make("Ball", {-4, 3, 0});
    Sphere(ball, 0.5f);
    Body(ball);
    GameObject* crate = Make("Crate", {0, 3, 0});
    Box(crate, {1, 2, 1});
    Body(crate);
    GameObject* capsule = Make("Capsule", {4, 3, 0});
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    // Lying along X, the capsule's axis rests one radius above the floor, hence 0.25 whatever its
    // height.
    cap->direction = CapsuleDirection::X;
    cap->radius = 0.25f;
    cap->height = 2;
    Body(capsule);
    // The longest drop is the capsule's 2.75 m, about 0.75 s, which leaves over two seconds to
    // settle.
    Seconds(3);
    // Objects are looked up by name, so these names must match the ones given to Make above.
    for (Case tc : {Case{"Ball", 0.5f}, Case{"Crate", 1.0f}, Case{"Capsule", 0.25f}}) {
        GameObject* o = engine.world().FindPath(tc.name);
        EXPECT_NEAR(o->transform().position().y, tc.restingCenterY, 0.03f) << tc.name;
        EXPECT_LT(o->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.05f)
            << tc.name << " should be at rest";
    }
}

TEST_F(PhysicsContactTest, CollisionEnterCarriesContactPointsAndGoesToBothSides) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Make("Ball", {0, 1.5f, 0});
    Sphere(ball, 0.5f);
    Body(ball, 2);
    auto* ballLog = ball->AddComponent<ContactLog>();
    // The 1 m fall takes about 0.45 s, leaving roughly a second of resting contact to produce the
    // stay calls.
    Seconds(1.5);

    // Fatal on failure, because the first recorded enter is read below.
    ASSERT_EQ(ballLog->Count("CollisionEnter:Floor"), 1)
        << "expected one enter, got " << ballLog->lines.size();
    EXPECT_EQ(floorLog->Count("CollisionEnter:Ball"), 1);
    EXPECT_GT(ballLog->Count("CollisionStay:Floor"), 10) << "resting contact stays";
    EXPECT_EQ(ballLog->Count("CollisionExit:Floor"), 0);

    const Collision& hit = ballLog->enters.at(0);
    EXPECT_EQ(hit.rigidbody, nullptr) << "the floor is static";
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& cp : hit.contacts) {
        EXPECT_NEAR(cp.normal.y, 1, 1e-3f) << "the ball's normal points away from the floor";
        EXPECT_NEAR(cp.point.y, 0, 0.05f) << "the contact is on the floor's top";
        EXPECT_LE(cp.separation, 0.01f);
        EXPECT_EQ(cp.thisCollider, ball->GetComponent<Collider>());
        EXPECT_EQ(cp.otherCollider, floor->GetComponent<Collider>());
    }
    // Dropped from 1 m: about 4.4 m/s at impact, reported before the solver stopped it.
    EXPECT_GT(hit.relativeVelocity.y, 3.5f) << "the floor rises towards the ball at the impact speed";
    // An impact at about 4.4 m/s needs 2 × 4.4 = 8.8 N·s to stop the ball; the bound of 7 leaves
    // room for the step in which it lands.
    EXPECT_GT(hit.impulse.y, 2 * 3.5f) << "the floor's impulse on a 2 kg ball stops it";
    const Collision& seen = floorLog->enters.at(0);
    EXPECT_NEAR(seen.contacts.at(0).normal.y, -1, 1e-3f) << "the floor's normal points at it from the ball";
    // Each side is given the other's body, so the floor's record names the ball's Rigidbody while
    // the ball's own record has none.
    EXPECT_NE(seen.rigidbody, nullptr);

    // Lifted far enough that two steps of falling cannot bring it back, so the pair ends exactly
    // once for both sides.
    ball->transform().SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_EQ(ballLog->Count("CollisionExit:Floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionExit:Ball"), 1);
}

TEST_F(PhysicsContactTest, ABallRemovedByTheFloorsHookHearsNothingMore) {
    GameObject* floor = Floor(); // made first: its side of the pair is called first
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Make("Ball", {0, 1, 0});
    Sphere(ball);
    Body(ball);
    int heardByBall = 0; // counted outside the ball, whose memory goes at the end of the frame
    ball->AddComponent<ContactLog>()->react = [&heardByBall](const std::string&, Collider*) {
        ++heardByBall;
    };
    // The hook also fires for the crate and keeps firing after the ball is gone, so the ball is
    // held through a Ref and checked before use. A raw pointer would dangle here.
    floorLog->react = [target = Ref<GameObject>(ball)](const std::string& hook, Collider*) {
        if (GameObject* b = target.get(); b && hook == "CollisionEnter") {
            DestroyImmediate(b);
        }
    };
    // Its underside starts 0.5 m above the floor, like the ball's, so it lands at about the same
    // time and shows that removing one body does not disturb another pair.
    GameObject* crate = Make("Crate", {3, 1, 0});
    Box(crate, {1, 1, 1});
    Body(crate);
    Seconds(2);
    EXPECT_EQ(heardByBall, 0) << "the ball was removed before its side of the enter";
    EXPECT_EQ(floorLog->Count("CollisionEnter:Ball"), 1);
    // A destroyed object gets no exit call on the surviving side either.
    EXPECT_EQ(floorLog->Count("CollisionExit:Ball"), 0);
    EXPECT_EQ(floorLog->Count("CollisionEnter:Crate"), 1) << "other pairs go on";
    EXPECT_GT(floorLog->Count("CollisionStay:Crate"), 10);
}

TEST_F(PhysicsContactTest, ChildCollidersMakeOneCompoundBodyAndHearItsContacts) {
    Floor();
    // A raft: a body on the root, two floats on children 2 m either side.
    GameObject* raft = Make("Raft", {0, 2, 0});
    Rigidbody* rb = Body(raft, 10);
    auto* raftLog = raft->AddComponent<ContactLog>();
    GameObject* left = Make("Left");
    // The false leaves the child's local placement to the next line, which puts the float at world
    // x = 0 - 2 = -2.
    left->transform().SetParent(&raft->transform(), false);
    left->transform().SetLocalPosition({-2, 0, 0});
    Box(left, {1, 1, 1});
    GameObject* right = Make("Right");
    right->transform().SetParent(&raft->transform(), false);
    right->transform().SetLocalPosition({2, 0, 0});
    Box(right, {1, 1, 1});
    auto* rightLog = right->AddComponent<ContactLog>();
    Seconds(2);

    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->centerOfMass.x, 0, 1e-4f) << "the automatic centre lies between the floats";
    // The floats are 1 high and level with the root, so the root rests at half of that.
    EXPECT_NEAR(raft->transform().position().y, 0.5f, 0.03f) << "resting on both floats";
    EXPECT_LT(Quat::Angle(raft->transform().rotation(), Quat::Identity()), 1.0f) << "level";
    // Both floats touch the floor, yet the root hears a single enter because the pair is between
    // bodies, not colliders.
    EXPECT_EQ(raftLog->Count("CollisionEnter:Floor"), 1) << "one pair for the whole body";
    EXPECT_EQ(rightLog->Count("CollisionEnter:Floor"), 1) << "the collider's own object hears it too";
    EXPECT_NEAR(left->transform().position().x, -2, 0.05f) << "children move with the body";

    // Without its Rigidbody the raft's floats become static scenery where they are.
    engine.world().DestroyNow(*rb);
    // The step lets the colliders drop their link to the destroyed body. From here on rb points at
    // a dead component and must not be used.
    Steps(1);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    GameObject* ball = Make("Ball", {2, 3, 0});
    Sphere(ball, 0.25f);
    Body(ball);
    Seconds(2);
    // The float's centre stayed at 0.5, so its top is at 1, and the ball's radius adds 0.25.
    EXPECT_NEAR(ball->transform().position().y, 1.25f, 0.03f) << "lands on the static right float";
}

TEST_F(PhysicsContactTest, MeshCollidersCollideAsHullsAndAsStaticSurfaces) {
    // A flat quad as static scenery and a tetrahedron, whose hull a moving body uses, dropped on it.
    auto quad = std::make_shared<Mesh>();
    quad->positions = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that the cross product of their edges points to +y, the side the
    // rock lands on.
    quad->indices = {0, 2, 1, 0, 3, 2};
    GameObject* ground = Make("Ground");
    ground->AddComponent<MeshCollider>()->SetMesh(quad);

    auto tetra = std::make_shared<Mesh>();
    tetra->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.2f, 0.2f, 0.2f}};
    // The last triangle uses index 7 although there are five positions, so it is the bad one
    // expected in the log. The fifth position lies inside the tetrahedron and cannot change its
    // hull.
    tetra->indices = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2, 7, 7, 7};
    GameObject* rock = Make("Rock", {0, 2, 0});
    auto* hull = rock->AddComponent<MeshCollider>();
    hull->SetMesh(tetra); // not convex: a moving body takes its hull, logged
    Body(rock);
    // Empties the log first, so the count below covers just what is raised while the frames run.
    TakeLoggedProblems();
    Seconds(2);
    auto problems = TakeLoggedProblems();
    EXPECT_EQ(problems.size(), 2u) << "the bad triangle and the hull fallback are logged";
    const float y = rock->transform().position().y;
    EXPECT_GT(y, -0.1f) << "the rock must rest on the triangle surface, got y " << y;
    // The origin is a corner of the rock. Standing on its base gives y 0; lying on the slanted
    // face lifts that corner to 1/√3 = 0.577, still under the bound.
    EXPECT_LT(y, 0.6f);

    // The ground's mesh edited in place: the collider follows once the version moves on.
    for (Vec3& p : quad->positions) {
        p.y = 3;
    }
    // The positions were written directly into the shared mesh, so this call is what tells the
    // collider to rebuild.
    quad->MarkChanged();
    // Starts above the raised surface at 3. Had the collider kept its old shape, two seconds would
    // be enough to fall well below the 2.9 bound.
    rock->transform().SetPosition({0, 5, 0});
    Seconds(2);
    EXPECT_GT(rock->transform().position().y, 2.9f) << "expected the rock on the raised ground";
}

} // namespace
