// A fixed scenario run for 1,000 physics steps must end in the same state every run: replays,
// ghosts and bug reports depend on it. The expected hash holds for x86-64 Linux with gcc;
// other platforms (ARM phones, clang with fused multiply-add, another libm) have their own
// value, so this test only runs where its value was taken.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"
#include "platform/water/Buoyancy.h"
#include "platform/water/Ocean.h"

namespace {

using namespace platform;
using physicstest::FixedHook;

std::vector<Rigidbody*> Build(physicstest::PhysicsScene& s) {
    std::vector<Rigidbody*> bodies;
    GameObject* sea = s.Make("Sea");
    sea->AddComponent<Ocean>()->waveScale = 2;
    GameObject* rock = s.Make("Rock", {0, -1, 12});
    s.Box(rock, {4, 6, 4});
    for (int i = 0; i < 3; ++i) {
        GameObject* boat = s.Make("Boat" + std::to_string(i), {-6.0f + 6 * i, 0.2f, 0});
        boat->transform().SetEulerAngles({0, 10.0f * i, 0});
        s.Box(boat, {2, 1, 5});
        Rigidbody* rb = s.Body(boat, 1500);
        rb->drag = 0.2f;
        rb->angularDrag = 0.5f;
        boat->AddComponent<Buoyancy>();
        auto* engineHook = boat->AddComponent<FixedHook>();
        engineHook->each = [rb, i] {
            rb->AddRelativeForce({0, 0, 3000.0f + 500 * i});
            rb->AddRelativeTorque({0, 400.0f * (i - 1), 0});
        };
        bodies.push_back(rb);
    }
    GameObject* ball = s.Make("Ball", {0.3f, 8, 12});
    s.Sphere(ball, 0.6f);
    bodies.push_back(s.Body(ball, 20));
    GameObject* sweeper = s.Make("Sweeper", {8, 1, 6});
    s.Box(sweeper, {1, 2, 6});
    Rigidbody* kinematic = s.Body(sweeper, 100);
    kinematic->isKinematic = true;
    auto* sweep = sweeper->AddComponent<FixedHook>();
    sweep->each = [kinematic, sweep] {
        const float t = sweep->calls * 0.02f;
        kinematic->MovePosition({8 * std::cos(t * 0.3f), 1, 6 + 8 * std::sin(t * 0.3f)});
    };
    bodies.push_back(kinematic);
    return bodies;
}

uint64_t StateHash(const std::vector<Rigidbody*>& bodies) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
        }
    };
    for (Rigidbody* rb : bodies) {
        const Transform& t = rb->transform();
        for (Vec3 v : {t.position(), rb->velocity(), rb->angularVelocity()}) {
            mix(v.x), mix(v.y), mix(v.z);
        }
        Quat q = t.rotation();
        mix(q.x), mix(q.y), mix(q.z), mix(q.w);
    }
    return h;
}

uint64_t RunScenario() {
    physicstest::PhysicsScene scene;
    std::vector<Rigidbody*> bodies = Build(scene);
    scene.Steps(1000);
    for (Rigidbody* rb : bodies) {
        EXPECT_TRUE(std::isfinite(rb->transform().position().y)) << rb->gameObject().name();
    }
    // Still afloat and moving, or the hash would pin down a dull state.
    EXPECT_GT(bodies[0]->transform().position().y, -2);
    EXPECT_GT(bodies[1]->velocity().Magnitude(), 0.2f);
    return StateHash(bodies);
}

TEST(PhysicsDeterminismTest, ThousandStepsEndInTheRecordedState) {
    const uint64_t first = RunScenario();
    const uint64_t second = RunScenario();
    ASSERT_EQ(first, second) << "two runs in one process differ";
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
    EXPECT_EQ(first, 0x5a997a789f73a0afull) << std::hex << "expected the recorded state, got 0x" << first;
#else
    GTEST_SKIP() << "no recorded state for this platform; this run gives 0x" << std::hex << first;
#endif
}

} // namespace
