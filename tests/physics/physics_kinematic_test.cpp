// Kinematic bodies moved by game code, and frozen axes.
#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"

namespace {

using namespace platform;
using physicstest::FixedHook;

// Checks how bodies behave when something other than free motion governs them: kinematic bodies
// driven through MovePosition or teleported by their transform, and dynamic bodies with frozen
// axes. FixedHook callbacks supply the per-step movement or force, and the tests step the engine
// one physics step per frame so that distances can be worked out exactly. The last test takes the
// same constraints through scene data, and checks that an unknown name makes the load fail.
class PhysicsKinematicTest : public ::testing::Test, public physicstest::PhysicsScene {};

TEST_F(PhysicsKinematicTest, KinematicBodyFollowsMovePositionAndPushesDynamicBodies) {
    Floor();
    // Half of its height of 2 equals its y, so it stands exactly on the floor and its front face
    // starts at x = -2.5.
    GameObject* pusher = Make("Pusher", {-3, 1, 0});
    Box(pusher, {1, 2, 2});
    Rigidbody* kinematic = Body(pusher, 50);
    kinematic->isKinematic = true;
    auto* hook = pusher->AddComponent<FixedHook>();
    hook->each = [kinematic, pusher] {
        // The target is relative to the current position, so it advances once per step: 0.05 m /
        // 0.02 s gives the speed.
        kinematic->MovePosition(pusher->transform().position() + Vec3{0.05f, 0, 0}); // 2.5 m/s
        kinematic->AddForce({0, 1e6f, 0}); // kinematic bodies ignore forces
    };
    // Its near face is at -0.5, 2 m from the pusher, which takes 40 steps to arrive. The other 20
    // steps push: the pusher ends at x = 0 with its face at 0.5, so the crate's centre should be
    // near 1 or beyond.
    GameObject* crate = Make("Crate", {0, 0.5f, 0});
    Box(crate, {1, 1, 1});
    Rigidbody* dynamic = Body(crate, 1);

    Steps(60);
    Vec3 p = pusher->transform().position();
    EXPECT_NEAR(p.x, -3 + 60 * 0.05f, 1e-3f) << "expected the pusher at its MovePosition target";
    EXPECT_NEAR(p.y, 1, 1e-4f) << "gravity and forces must not move a kinematic body";
    EXPECT_GT(crate->transform().position().x, 0.6f) << "the crate should have been pushed along +x";
    // The bound is well under the pusher's 2.5 m/s, which leaves room for friction with the floor.
    EXPECT_GT(dynamic->velocity().x, 1.0f);
}

TEST_F(PhysicsKinematicTest, TeleportingAKinematicBodyGivesItNoVelocityToPushWith) {
    GameObject* wall = Make("Wall", {-10, 0, 0});
    Box(wall, {1, 4, 4});
    Rigidbody* kinematic = Body(wall, 10);
    kinematic->isKinematic = true;
    GameObject* ball = Make("Ball", {0.5f, 0, 0});
    Sphere(ball);
    Rigidbody* rb = Body(ball, 1, false);
    // Lets the wall be simulated at its old place first, so that the move below is a jump between
    // two known poses.
    Steps(2);
    // The wall's face lands at -0.45 + 0.5 = 0.05 while the ball begins at 0. Read as motion, 9.55
    // m in one step would be about 478 m/s.
    wall->transform().SetPosition({-0.45f, 0, 0}); // lands just overlapping the ball
    Steps(3);
    // Some speed is allowed because separating the 0.05 m overlap may push the ball out.
    EXPECT_LT(rb->velocity().x, 3.0f) << "a teleport is not a 500 m/s shove; got " << rb->velocity().x;
}

// Gravity drives the y expectation, the force drives x, and the torque about y drives the turn, so
// each flag tests one cause.
struct ConstraintCase {
    const char* name;
    RigidbodyConstraints constraints;
    Vec3 force, torque;
    bool expectMoveY, expectMoveX, expectTurn;
};

TEST_F(PhysicsKinematicTest, FrozenAxesStayStill) {
    const ConstraintCase cases[] = {
        {"none", RigidbodyConstraints::None, {5, 0, 0}, {0, 3, 0}, true, true, true},
        {"freeze y", RigidbodyConstraints::FreezePositionY, {5, 0, 0}, {0, 3, 0}, false, true, true},
        {"freeze x", RigidbodyConstraints::FreezePositionX, {5, 0, 0}, {0, 3, 0}, true, false, true},
        {"freeze rotation", RigidbodyConstraints::FreezeRotation, {5, 0, 0}, {0, 3, 0}, true, true, false},
        {"freeze all", RigidbodyConstraints::FreezeAll, {5, 0, 0}, {0, 3, 0}, false, false, false},
    };
    for (const auto& tc : cases) {
        GameObject* o = Make(tc.name, {0, 50, 0});
        Box(o, {1, 1, 1});
        Rigidbody* rb = Body(o, 1);
        rb->constraints = tc.constraints;
        auto* hook = o->AddComponent<FixedHook>();
        // Captures tc by value, so the callback does not depend on the loop variable.
        hook->each = [rb, tc] {
            rb->AddForce(tc.force);
            rb->AddTorque(tc.torque);
        };
        // Over 20 steps a free body moves 5 × 0.02² × 210 = 0.42 m in x and falls about 0.82 m,
        // both clear of the 0.1 m threshold.
        Steps(20);
        Vec3 p = o->transform().position();
        float turned = Quat::Angle(o->transform().rotation(), Quat::Identity());
        EXPECT_EQ(std::abs(p.y - 50) > 0.1f, tc.expectMoveY) << tc.name << ": y " << p.y;
        EXPECT_EQ(std::abs(p.x) > 0.1f, tc.expectMoveX) << tc.name << ": x " << p.x;
        EXPECT_EQ(turned > 1, tc.expectTurn) << tc.name << ": turned " << turned << " degrees";
        // Every case spawns at the same point, so the old box must be gone before the next one is
        // made.
        DestroyImmediate(o);
    }
}

TEST_F(PhysicsKinematicTest, ConstraintsAndBodySettingsLoadFromData) {
    nlohmann::json scene = {{"objects",
                             {{{"name", "Buoy"},
                               {"position", {0, 10, 0}},
                               {"components",
                                {{{"type", "Rigidbody"},
                                  {"mass", 3},
                                  {"drag", 0.5},
                                  {"constraints", {"FreezePositionY", "FreezeRotationX"}}},
                                 {{"type", "SphereCollider"}, {"radius", 0.75}}}}}}}};
    // Fatal on failure, with the loader's message, since everything below needs the loaded object.
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Data")) << engine.LastLoadError();
    GameObject* buoy = engine.world().FindPath("Buoy");
    ASSERT_NE(buoy, nullptr);
    auto* rb = buoy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_TRUE(HasConstraint(rb->constraints, RigidbodyConstraints::FreezePositionY));
    EXPECT_TRUE(HasConstraint(rb->constraints, RigidbodyConstraints::FreezeRotationX));
    // The Z flag must stay clear, which shows that the listed names were combined one by one and
    // not widened to all rotation.
    EXPECT_FALSE(HasConstraint(rb->constraints, RigidbodyConstraints::FreezeRotationZ));
    // Unfrozen, ten steps would drop it about 0.22 m, far more than the tolerance.
    Steps(10);
    EXPECT_NEAR(buoy->transform().position().y, 10, 1e-4f) << "frozen y must not fall";

    nlohmann::json bad = scene;
    // Index 0 is the Rigidbody entry. Editing a copy keeps every other value valid, so the
    // constraint name is the one reason to fail.
    bad["objects"][0]["components"][0]["constraints"] = {"FreezeSideways"};
    EXPECT_FALSE(engine.LoadSceneJson(bad, "Bad"));
    // The error has to quote the unknown name so that whoever wrote the data can find it.
    EXPECT_NE(engine.LastLoadError().find("FreezeSideways"), std::string::npos) << engine.LastLoadError();
}

} // namespace
