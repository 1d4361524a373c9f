// What a frame costs as the scenery grows: 10 driven, floating ships among 1,000 and among
// 10,000 still scenery objects (a box mesh and a box collider each), with the services the
// headless game runs (physics, audio, interface, a renderer that plans only when asked).
// BM_SceneryFrameRatio times both worlds in one run; the frame at 10,000 should cost at most
// 1.2x the frame at 1,000, since still scenery asks for no work of the frame.
// BM_SceneryBulletStepRatio gives the same ratio for a step of the Bullet world alone.
#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "platform/Behaviours.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiService.h"
#include "platform/water/Buoyancy.h"
#include "platform/water/Ocean.h"
#include "platform/water/WaterRegistration.h"

namespace {

using namespace platform;

class Engine10Throttle : public Behaviour {
public:
    Rigidbody* body = nullptr;
    void FixedUpdate() override { body->AddRelativeForce({0, 0, 4000}); }
};

class SceneryWorld {
public:
    explicit SceneryWorld(int scenery) {
        SetLogEcho(false);
        RegisterPhysicsComponents();
        RegisterWaterComponents();
        RegisterRenderComponents();
        RegisterAudioComponents();
        RegisterUiComponents();
        RegisterPrimitiveMeshes();
        TypeRegistry::Global().Register<Engine10Throttle>("BenchSceneryThrottle");
        engine_ = std::make_unique<Engine>();
        engine_->input().SetScreenSize(1280, 720);
        audio_ = std::make_unique<AudioService>(std::make_unique<RecordingBackend>());
        engine_->AddService(audio_.get());
        physics_ = std::make_unique<PhysicsService>(engine_.get());
        engine_->AddService(physics_.get());
        ui_ = std::make_unique<UiService>(*engine_);
        renderer_ = std::make_unique<NullRenderer>(*engine_);

        GameObject::Create("Sea")->AddComponent<Ocean>()->waveScale = 1;
        GameObject* cam = GameObject::Create("Camera");
        cam->transform().SetPosition({0, 30, -60});
        cam->AddComponent<Camera>();
        cam->AddComponent<AudioListener>();
        auto box = MeshLibrary::Find("Box");
        const int side = 100;
        for (int i = 0; i < scenery; ++i) {
            // Rocks and posts on a grid around the ships' lane, standing out of the water. The
            // lane itself stays clear in both worlds, so that the ships do the same work in each.
            GameObject* o = GameObject::Create("Rock" + std::to_string(i));
            float x = -1500.0f + 3000.0f * static_cast<float>(i % side) / side;
            if (std::fabs(x) < 150) {
                x += x < 0 ? -300.0f : 300.0f;
            }
            const float z = -1500.0f + 3000.0f * static_cast<float>(i / side) / (scenery / side + 1);
            o->transform().SetPosition({x, 1, z + 40});
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = AssetRef<Mesh>("Box", box);
            o->AddComponent<BoxCollider>()->size = {2, 4, 2};
        }
        for (int i = 0; i < 10; ++i) {
            GameObject* ship = GameObject::Create("Ship" + std::to_string(i));
            ship->transform().SetPosition({-20.0f + 4.5f * i, 0, 0});
            ship->AddComponent<BoxCollider>()->size = {3, 1.5f, 8};
            auto* rb = ship->AddComponent<Rigidbody>();
            rb->mass = 1000;
            rb->drag = 0.3f;
            rb->angularDrag = 0.8f;
            auto* b = ship->AddComponent<Buoyancy>();
            b->pointsAcross = 4;
            b->pointsAlong = 4;
            ship->AddComponent<Engine10Throttle>()->body = rb;
        }
        for (int i = 0; i < 60; ++i) {
            engine_->Frame(1.0 / 60); // Start hooks, then the ships settle onto the water
        }
    }
    ~SceneryWorld() {
        engine_->MakeCurrent();
        renderer_.reset();
        ui_.reset();
        engine_->RemoveService(physics_.get());
        engine_->RemoveService(audio_.get());
        physics_.reset();
        audio_.reset();
        engine_.reset();
    }
    void Frame() {
        engine_->MakeCurrent();
        engine_->Frame(1.0 / 60);
    }
    // One step of the Bullet world alone, which holds every rock as a collision object.
    void BulletStep() { physics_->StepSimulationOnly(engine_->time().fixedDeltaTime); }

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<PhysicsService> physics_;
    std::unique_ptr<UiService> ui_;
    std::unique_ptr<NullRenderer> renderer_;
};

void BM_SceneryFrame(benchmark::State& state) {
    SceneryWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.Frame();
    }
}
BENCHMARK(BM_SceneryFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneryFrameRatio(benchmark::State& state) {
    SceneryWorld small(1000), large(10000);
    bench::TimeRatio(state, [&] { large.Frame(); }, [&] { small.Frame(); }, "at10000", "at1000");
}
BENCHMARK(BM_SceneryFrameRatio)->Unit(benchmark::kMillisecond);

// How Bullet alone grows with the rocks: the floor under the frame's ratio.
void BM_SceneryBulletStepRatio(benchmark::State& state) {
    SceneryWorld small(1000), large(10000);
    bench::TimeRatio(state, [&] { large.BulletStep(); }, [&] { small.BulletStep(); }, "at10000", "at1000");
}
BENCHMARK(BM_SceneryBulletStepRatio)->Unit(benchmark::kMillisecond);

} // namespace
