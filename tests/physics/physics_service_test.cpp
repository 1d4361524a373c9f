// The service's life with its engine: binding, adopting what exists, going away in either
// order, and bad data that must be logged rather than crash.
#include <memory>

#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"
#include "platform/physics/Physics.h"

namespace {

using namespace platform;

// Puts a physics service through the stages of its life beside an engine: bodies made before it,
// two engines alive at once, either side destroyed first, and data no simulation can use. The
// first three tests own Engine and PhysicsService themselves and drive them with Frame, so the
// order of construction and destruction is what they test. The last one leaves that to the shared
// scene and steps it by time.
class PhysicsServiceTest : public ::testing::Test {
protected:
    void SetUp() override { physicstest::RegisterTestTypes(); }

    static GameObject* FallingBall(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition({0, 10, 0});
        o->AddComponent<SphereCollider>();
        o->AddComponent<Rigidbody>();
        return o;
    }
};

// The ball is complete before any service exists, so the service has to find it by itself. Earth
// gravity moves it about 4 mm in 0.02 s, hence the check for merely less than 10.
TEST_F(PhysicsServiceTest, BodiesMadeBeforeTheServiceAreAdopted) {
    Engine engine;
    TakeLoggedProblems();
    GameObject* ball = FallingBall("Early");
    PhysicsService physics;
    engine.AddService(&physics);
    engine.Frame(0.02);
    EXPECT_LT(ball->transform().position().y, 10) << "expected the early body to fall";
    EXPECT_EQ(PhysicsService::Current(), &physics);
    engine.RemoveService(&physics);
}

TEST_F(PhysicsServiceTest, CurrentIsTheRunningEnginesService) {
    auto first = std::make_unique<Engine>();
    PhysicsService firstPhysics;
    first->AddService(&firstPhysics);
    {
        Engine second;
        EXPECT_EQ(PhysicsService::Current(), nullptr) << "the new engine has no physics yet";
        PhysicsService secondPhysics;
        EXPECT_EQ(PhysicsService::Current(), &secondPhysics);
        // Current must follow the engine made current, not the service constructed last.
        first->MakeCurrent();
        EXPECT_EQ(PhysicsService::Current(), &firstPhysics);
        second.MakeCurrent();
    }
    // The second engine ended with the block, so the first has to be made current again before the
    // lookup.
    first->MakeCurrent();
    EXPECT_EQ(PhysicsService::Current(), &firstPhysics);
    first->RemoveService(&firstPhysics);
}

TEST_F(PhysicsServiceTest, ServiceAndEngineMayGoInEitherOrder) {
    {
        Engine engine;
        auto physics = std::make_unique<PhysicsService>();
        engine.AddService(physics.get());
        GameObject* ball = FallingBall("Ball");
        engine.Frame(0.02);
        engine.RemoveService(physics.get());
        physics.reset(); // the bodies stay in the scene, unsimulated
        // Read after the service has gone, so the next frame must leave this height exactly as it
        // is, even with a force added.
        const float y = ball->transform().position().y;
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->AddForce({0, 1, 0});
        engine.Frame(0.02);
        EXPECT_EQ(ball->transform().position().y, y);
        EXPECT_TRUE(std::isfinite(rb->velocity().y));
        DestroyImmediate(ball);
    }
    {
        PhysicsService* physics;
        auto engine = std::make_unique<Engine>();
        auto owned = std::make_unique<PhysicsService>();
        physics = owned.get();
        engine->AddService(physics);
        FallingBall("Ball");
        engine->Frame(0.02);
        engine.reset(); // the world goes without OnDisable
        EXPECT_EQ(PhysicsService::Current(), nullptr);
        // The service outlives its engine here, so its destructor must manage without one.
        owned.reset();
    }
}

TEST_F(PhysicsServiceTest, BadBodyAndColliderDataIsLoggedAndSafe) {
    physicstest::PhysicsScene scene;
    scene.Floor();
    GameObject* o = scene.Make("Odd", {0, 3, 0});
    auto* box = scene.Box(o, {0, -2, 1});
    Rigidbody* rb = scene.Body(o, -5);
    rb->drag = std::nanf("");
    // Empties the log, so the count below holds just what the coming second reports.
    TakeLoggedProblems();
    scene.Seconds(1);
    auto problems = TakeLoggedProblems();
    EXPECT_GE(problems.size(), 3u) << "mass, size and drag are each logged";
    scene.Seconds(1);
    EXPECT_TRUE(TakeLoggedProblems().empty()) << "logged once, not every step";
    const float y = o->transform().position().y;
    EXPECT_TRUE(std::isfinite(y));
    // A fall of 3 m takes about 0.8 s and two seconds have passed, so the box is at rest by now.
    EXPECT_LT(y, 0.1f) << "a tiny box of mass 1 falls onto the floor";
    EXPECT_GT(y, -0.1f);
    box->size = {1, 1, 1};
    rb->mass = 2;
    // The 1 m cube falls 1.5 m in about 0.55 s, then rests with its centre half a side above the
    // floor, at 0.5.
    o->transform().SetPositionAndRotation({0, 2, 0}, Quat::Identity());
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    scene.Seconds(1.5);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.03f) << "fixed data takes effect at the next step";

    o->transform().SetPosition({std::nanf(""), 0, 0});
    scene.Steps(1);
    EXPECT_TRUE(std::isfinite(o->transform().position().x)) << "a non-finite placement is put back";
}

} // namespace
