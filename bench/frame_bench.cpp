// Cost of the frame loop itself: many objects with a behaviour that does nothing, and many
// running tweens. Run with `make bench`; figures are per frame.
#include <benchmark/benchmark.h>

#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;

// Empty hooks leave the cost of calling them as the thing measured. OnTween is registered by name
// because the tweens below look it up by string.
class Idle : public Behaviour {
public:
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
    void OnTween(float) {}
    static void Reflect(Registrar<Idle>& r) { r.Method<&Idle::OnTween>("OnTween"); }
};

void FrameWithIdleBehaviours(benchmark::State& state) {
    SetLogEcho(false);
    // Runs each time the benchmark function is called, and the tween benchmark uses the same name,
    // so Register has to accept repeats.
    TypeRegistry::Global().Register<Idle>("BenchIdle");
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject::Create("Idle" + std::to_string(i))->AddComponent<Idle>();
    }
    engine.Frame(1.0 / 60); // Start hooks
    for (auto _ : state) {
        engine.Frame(1.0 / 60);
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(FrameWithIdleBehaviours)->Arg(2000)->Unit(benchmark::kMicrosecond);

void FrameWithRunningTweens(benchmark::State& state) {
    SetLogEcho(false);
    TypeRegistry::Global().Register<Idle>("BenchIdle");
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("Tweened" + std::to_string(i));
        o->AddComponent<Idle>();
        objects.push_back(o);
    }
    auto startAll = [&] {
        // Alternates two kinds: even objects get an eased move, odd ones a value passed to
        // OnTween. With 1000 objects that is 500 of each. Nothing restarts a tween, so the load is
        // steady only while the 1e6 duration outlasts the timed frames.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (i % 2 == 0) {
                Tween::Move(*objects[i], {10, 0, 0}, 1e6f).setEase("easeInOutQuad");
            } else {
                Tween::Value(*objects[i], 0, 1, 1e6f).setOnUpdate("OnTween");
            }
        }
    };
    startAll();
    engine.Frame(1.0 / 60);
    for (auto _ : state) {
        engine.Frame(1.0 / 60);
    }
    // Read after the timed loop, so it reports the tweens as they stand at the end.
    state.counters["tweens"] = static_cast<double>(engine.tweens().Count());
}
BENCHMARK(FrameWithRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
