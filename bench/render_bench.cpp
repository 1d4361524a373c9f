// CPU cost of the renderer's frame without a GPU: particle simulation, culling and batching
// (the NullRenderer runs everything the GL backend runs but the GL calls).
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/RenderComponents.h"

namespace {

using namespace platform;

void FrameWithNullRenderer(benchmark::State& state) {
    SetLogEcho(false);
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    Engine engine;
    engine.input().SetScreenSize(1280, 720);
    // Declared after the engine it refers to, so it is destroyed first.
    NullRenderer renderer(engine);
    std::shared_ptr<Material> mats[5];
    for (int i = 0; i < 5; ++i) {
        mats[i] = std::make_shared<Material>();
        mats[i]->name = "BenchMat" + std::to_string(i);
        mats[i]->SetColor("_Color", {0.2f * i, 0.5f, 0.5f, 1});
    }
    auto box = MeshLibrary::Find("Box");
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("Box" + std::to_string(i));
        // Rows of 20 boxes, 2.5 apart in x and 3 apart in z: box 45 is column 5 of row 2, at x =
        // -11.5 and z = 8. More boxes only add rows, so 200 reach z = 29 and 2000 reach z = 299.
        o->transform().SetPosition({static_cast<float>(i % 20) * 2.5f - 24, 0, static_cast<float>(i / 20) * 3 + 2});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>("Box", box);
        // Five materials in turn; as 20 is a multiple of 5, each column keeps one material while
        // neighbours in a row differ.
        r->materials = {AssetRef<Material>(mats[i % 5]->name, mats[i % 5])};
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::Create("Particles" + std::to_string(i));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = 100;
        ps->startLifetime = 2;
    }
    for (const char* n : {"Main", "Radar"}) {
        GameObject* o = GameObject::Create(n);
        o->transform().SetPosition({0, 8, -14});
        o->AddComponent<Camera>();
    }
    // 180 frames are 3 seconds, longer than the particles' lifetime of 2, so the timed frames
    // start with the particle count levelled off.
    for (int i = 0; i < 180; ++i) {
        engine.Frame(1.0 / 60);
    }
    for (auto _ : state) {
        engine.Frame(1.0 / 60);
    }
    // Taken from the last frame, not averaged over the run.
    state.counters["drawCalls"] = renderer.DrawCallsLastFrame();
}
BENCHMARK(FrameWithNullRenderer)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
