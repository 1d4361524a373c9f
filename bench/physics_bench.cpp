// Cost of one physics step with N driven, floating boats spread over 1.5 km, against the same
// scene stepped by Bullet alone (no buoyancy, drag, placements or contact work of ours). Build
// Release. BM_PhysicsStepRatio/N times both in one run, interleaved, and reports whole_us,
// bullet_us, ratio and whole_us_per_boat: the ratio should stay within 1.6x at 20 boats, and
// the cost per boat should stay level from 20 to 320.
#include <chrono>
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/water/Buoyancy.h"
#include "platform/water/Ocean.h"
#include "platform/water/WaterRegistration.h"

namespace {

using namespace platform;

class Throttle : public Behaviour {
public:
    Rigidbody* body = nullptr;
    void FixedUpdate() override { body->AddRelativeForce({0, 0, 4000}); }
};

struct FleetScene {
    explicit FleetScene(int boats = 20) {
        SetLogEcho(false);
        RegisterPhysicsComponents();
        RegisterWaterComponents();
        TypeRegistry::Global().Register<Throttle>("BenchThrottle");
        engine = std::make_unique<Engine>();
        physics = std::make_unique<PhysicsService>();
        engine->AddService(physics.get());
        GameObject::Create("Sea")->AddComponent<Ocean>()->waveScale = 2;
        // Five to a row 375 m apart, rows 500 m apart for 20; more boats make a finer grid.
        const int across = boats <= 20 ? 5 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boats))));
        const float stepX = 1500.0f / static_cast<float>(across - 1);
        const float stepZ = boats <= 20 ? 500.0f : stepX;
        for (int i = 0; i < boats; ++i) {
            GameObject* boat = GameObject::Create("Boat" + std::to_string(i));
            boat->transform().SetPosition(
                {-750.0f + stepX * static_cast<float>(i % across), 0, -750.0f + stepZ * static_cast<float>(i / across)});
            boat->transform().SetEulerAngles({0, 17.0f * i, 0});
            boat->AddComponent<BoxCollider>()->size = {3, 1.5f, 8};
            auto* rb = boat->AddComponent<Rigidbody>();
            rb->mass = 1000;
            rb->drag = 0.3f;
            rb->angularDrag = 0.8f;
            auto* b = boat->AddComponent<Buoyancy>(); // 4 × 4 = 16 points on the hull's bottom
            b->pointsAcross = 4;
            b->pointsAlong = 4;
            boat->AddComponent<Throttle>()->body = rb;
        }
        for (int i = 0; i < 100; ++i) {
            engine->Frame(0.02); // settle onto the water
        }
    }
    ~FleetScene() {
        engine->RemoveService(physics.get());
        physics.reset();
        engine.reset();
    }

    // One step as the engine runs it: the behaviours' FixedUpdate, then the physics step.
    void WholeStep() {
        TimeState& t = engine->time();
        t.time += t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        engine->world().RunFixedUpdate();
        physics->PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }
    void BulletStep() { physics->StepSimulationOnly(engine->time().fixedDeltaTime); }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsService> physics;
};

void BM_PhysicsStepWhole(benchmark::State& state) {
    FleetScene scene;
    for (auto _ : state) {
        scene.WholeStep();
    }
}
BENCHMARK(BM_PhysicsStepWhole)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepBulletOnly(benchmark::State& state) {
    FleetScene scene;
    for (auto _ : state) {
        scene.BulletStep();
    }
}
BENCHMARK(BM_PhysicsStepBulletOnly)->Unit(benchmark::kMicrosecond);

// Both in one run, alternating in blocks, so that the ratio does not depend on machine drift.
void BM_PhysicsStepRatio(benchmark::State& state) {
    const int boats = static_cast<int>(state.range(0));
    FleetScene whole(boats), bullet(boats);
    using Clock = std::chrono::steady_clock;
    double wholeSeconds = 0, bulletSeconds = 0;
    long steps = 0;
    for (auto _ : state) {
        constexpr int kBlock = 50;
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            whole.WholeStep();
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            bullet.BulletStep();
        }
        auto t2 = Clock::now();
        wholeSeconds += std::chrono::duration<double>(t1 - t0).count();
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        steps += kBlock;
    }
    state.counters["whole_us"] = 1e6 * wholeSeconds / steps;
    state.counters["bullet_us"] = 1e6 * bulletSeconds / steps;
    state.counters["ratio"] = wholeSeconds / bulletSeconds;
    state.counters["whole_us_per_boat"] = 1e6 * wholeSeconds / steps / boats;
}
BENCHMARK(BM_PhysicsStepRatio)->Arg(20)->Arg(80)->Arg(320)->Unit(benchmark::kMillisecond);

} // namespace
