// Particle systems through the engine loop with the NullRenderer: emission at rate × game
// time, bursts, lifetimes, Stop, Clear, and a frozen time scale.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderComponents.h"

namespace {

using namespace platform;
using enginetest::RunFrames;

// Checks particle counts and state after a fixed number of frames. Each test builds one emitter
// with System, advances the engine by frames of known length, and compares particleCount, which
// falls as particles die, with emittedCount, which keeps the running total. The NullRenderer
// member takes the engine by reference, so it is declared after it and destroyed before it.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponents();
        engine.input().SetScreenSize(640, 480);
    }
    // Builds the emitter detached and sets its fields before Commit puts it in the world, so
    // playOnAwake and the burst are settled before the system first runs. A duration of 100 s
    // keeps a test within one cycle, so a burst fires once unless the test shortens duration.
    ParticleSystem* System(float rate, float lifetime, int burst = 0, bool play = true) {
        GameObject* o = engine.world().CreateDetached("Emitter");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = rate;
        ps->startLifetime = lifetime;
        ps->burstCount = burst;
        ps->playOnAwake = play;
        ps->duration = 100;
        engine.world().Commit({o});
        return ps;
    }

    Engine engine;
    NullRenderer renderer{engine};
};

TEST_F(Particles, EmitsRateTimesGameTime) {
    // A lifetime of 100 s outlasts the test, so no particle dies and the live count equals the
    // emitted count.
    ParticleSystem* ps = System(30, 100);
    EXPECT_TRUE(ps->isPlaying());
    RunFrames(engine, 60); // one second
    EXPECT_EQ(ps->particleCount(), 30);
    RunFrames(engine, 30);
    EXPECT_EQ(ps->particleCount(), 45);
    // Uneven frames add up the same.
    for (double dt : {0.013, 0.021, 0.0405, 0.05, 0.0255}) { // 0.15 s
        engine.Frame(dt);
    }
    EXPECT_EQ(ps->particleCount(), 49); // 45 + 4.5, the half carried over
    EXPECT_EQ(ps->emittedCount(), 49);
}

TEST_F(Particles, BurstsComeAtTheStartOfEachCycle) {
    ParticleSystem* ps = System(0, 100, 12);
    ps->duration = 1;
    engine.Frame(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 12);
    // With the frame above this makes 59 of the 60 frames in a one-second cycle, so the second
    // burst is not yet due.
    RunFrames(engine, 58);
    EXPECT_EQ(ps->particleCount(), 12);
    RunFrames(engine, 2); // past one second: the next cycle bursts
    EXPECT_EQ(ps->particleCount(), 24);
    ps->maxParticles = 30;
    // A third burst of 12 would bring 24 to 36, but only 6 fit under the cap.
    RunFrames(engine, 60);
    EXPECT_EQ(ps->particleCount(), 30) << "capped at maxParticles";
}

TEST_F(Particles, ParticlesExpireAfterTheirLifetime) {
    ParticleSystem* ps = System(20, 0.5f);
    RunFrames(engine, 120); // steady state: rate × lifetime
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    for (const Particle& p : ps->particles()) {
        EXPECT_LT(p.age, 0.5f);
    }
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    RunFrames(engine, 15); // a quarter second: about half are gone, none new
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    // 31 frames since Stop is just over the 0.5 s lifetime, so even the last particle born has
    // expired. The emitted total stays at 2 s × 20 = 40.
    RunFrames(engine, 16);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->emittedCount(), 40);
    ps->Play();
    RunFrames(engine, 30);
    EXPECT_EQ(ps->particleCount(), 10);
    // Passing true also removes the live particles at once, with no frame in between.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, ATimeScaleOfZeroFreezesThem) {
    ParticleSystem* ps = System(10, 1);
    RunFrames(engine, 30);
    const int count = ps->particleCount();
    EXPECT_EQ(count, 5);
    std::vector<Particle> before = ps->particles();
    Time::SetTimeScale(0);
    RunFrames(engine, 120);
    EXPECT_EQ(ps->particleCount(), count);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].age, before[i].age);
        EXPECT_EQ(ps->particles()[i].position, before[i].position);
    }
    // 60 frames at half scale give 0.5 s of game time, which adds 5 particles to the 5 emitted
    // before the freeze.
    Time::SetTimeScale(0.5f);
    RunFrames(engine, 60); // half a second of game time
    EXPECT_EQ(ps->emittedCount(), 10);
    // The scale is set through a static call, not on this engine, so it is put back to 1 here.
    Time::SetTimeScale(1);
}

TEST_F(Particles, NonLoopingSystemsEndAfterTheirDuration) {
    ParticleSystem* ps = System(10, 0.5f, 3);
    ps->loop = false;
    ps->duration = 1;
    RunFrames(engine, 60);
    // The burst of 3 plus one second at 10 per second. The last of them outlive the one-second
    // duration by up to 0.5 s, which keeps isPlaying true for now.
    EXPECT_EQ(ps->emittedCount(), 13);
    EXPECT_TRUE(ps->isPlaying()) << "still alive while particles live";
    RunFrames(engine, 60);
    EXPECT_EQ(ps->emittedCount(), 13);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, DisabledSystemsAndPlayOnAwake) {
    ParticleSystem* idle = System(10, 10, 0, false);
    RunFrames(engine, 30);
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(idle->particleCount(), 0);
    idle->Play();
    RunFrames(engine, 30);
    EXPECT_EQ(idle->particleCount(), 5);
    idle->SetEnabled(false);
    RunFrames(engine, 30);
    EXPECT_EQ(idle->particleCount(), 5) << "a disabled system does not simulate";
    idle->SetEnabled(true);
    idle->rendererEnabled = false;
    RunFrames(engine, 30);
    EXPECT_EQ(idle->particleCount(), 10) << "a hidden one still does";
}

TEST_F(Particles, WorldSpaceParticlesStayWhereTheyWereBornAndAreDrawnPerCamera) {
    RegisterPrimitiveMeshes();
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    cam->transform().SetPosition({0, 0, -20});
    ParticleSystem* ps = System(60, 10);
    ps->simulationSpace = ParticleSpace::World;
    // No speed and an empty box make each particle start exactly at the emitter and stay there, so
    // the exact comparisons with 0 and 5 below hold.
    ps->startSpeed = 0;
    ps->shape = ParticleShape::Box;
    ps->boxSize = {0, 0, 0};
    RunFrames(engine, 10);
    ps->transform().SetPosition({5, 0, 0});
    RunFrames(engine, 10);
    int atOrigin = 0, atFive = 0;
    for (const Particle& p : ps->particles()) {
        atOrigin += ps->WorldPosition(p).x == 0 ? 1 : 0;
        atFive += ps->WorldPosition(p).x == 5 ? 1 : 0;
    }
    EXPECT_EQ(atOrigin, 10);
    EXPECT_EQ(atFive, 10);
    // The 20 particles of one system make a single entry in the camera's pass and a single draw
    // call.
    EXPECT_EQ(renderer.LastFramePlan().passes.at(0).particles.size(), 1u);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 1);
    ps->rendererEnabled = false;
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 0);
}

TEST_F(Particles, GravityAndSizeOverLife) {
    ParticleSystem* ps = System(0, 2, 1);
    ps->startSpeed = 0;
    ps->shape = ParticleShape::Box;
    ps->boxSize = {0, 0, 0};
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSpace::World;
    ps->sizeOverLifeStart = 1;
    ps->sizeOverLifeEnd = 0;
    ps->startSize = 2;
    engine.Frame(1.0 / 60); // born
    RunFrames(engine, 60);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.01f);
    // Free fall for one second is 4.905 m. Summing per frame can differ from that by about 9.81 /
    // 120 = 0.08 m, which the tolerance of 0.1 allows.
    EXPECT_NEAR(ps->WorldPosition(p).y, -0.5f * 9.81f, 0.1f);
    // Halfway through its 2 s life the size factor has gone from 1 to 0.5, and 0.5 × startSize 2 =
    // 1.
    EXPECT_NEAR(ps->SizeOf(p), 1.0f, 0.01f);
}

} // namespace
