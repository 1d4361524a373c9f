// A level's headless frame against a bare Bullet step of the level's own moving bodies, timed in
// one run (BM_LevelFrameVsBullet/N for level N): frame_us, bullet_us and frame_over_bullet. The
// frame runs at the 30 frames a second the headless game uses, so it holds one or two physics
// steps (five in three frames at 50 steps a second): frame_over_its_steps weighs the frame
// against the Bullet steps it holds. What it costs beyond
// them is the engine's and the game's own work (buoyancy, the ships' scripts, cameras, HUD).
#include "BenchSupport.h"
#include "HeadlessGame.h"

#include "platform/scene/World.h"

namespace {

void BM_LevelFrameVsBullet(benchmark::State& state) {
    bench::HeadlessGame game({"--level", std::to_string(state.range(0))});
    if (!game.started()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int i = 0; i < 60; ++i) {
        game.Frame(); // past the first frames' Start hooks and the settling of the ship
    }
    bench::BareBulletWorld bullet(game.engine().world());
    const float dt = game.engine().time().fixedDeltaTime;
    bench::TimeRatio(state, [&] { game.Frame(); }, [&] { bullet.Step(dt); }, "frame", "bullet");
    state.counters["objects"] = static_cast<double>(game.engine().world().ObjectCount());
    state.counters["bodies"] = bullet.bodies();
    const double steps = 1.0 / (30.0 * dt);
    state.counters["frame_over_its_steps"] = state.counters["frame_over_bullet"] / steps;
}
// Level 5 holds the most objects of the nine.
BENCHMARK(BM_LevelFrameVsBullet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
