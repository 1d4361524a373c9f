// The follow camera's shake through the engine loop: how far a hit throws the camera grows
// with the hit, the shake dies away to nothing in game time, and a frozen game holds it.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/App.h"
#include "cameras/CameraTestSupport.h"
#include "cameras/Orbit.h"
#include "level_ui/IngameUiManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Measures the follow camera's shake as its distance from a settled resting place. The fixture
// builds a small world with both anchors, a switched-off HUD manager and the orbit camera, then
// runs it until the camera stands still and stores that position in rest. The tests call the
// static Orbit::Shake, step the engine, and compare the distance and shakeLevel with the camera's
// own shakeMetres and shakeDecay. The anchors must not move afterwards, or rest would no longer be
// the path the camera returns to.
class OrbitShake : public ::testing::Test {
protected:
    OrbitShake() {
        camtest::ClearLevelInstances();
        app::RegisterGameBehaviours();
        platform::TakeLoggedProblems();
        GameObject* manager = engine.world().Create("HUDManager");
        manager->SetActive(false);
        game::IngameUiManager::instance = manager->AddComponent<game::IngameUiManager>();
        engine.world().Create("CamPos")->transform().SetPosition({5, 2, 7});
        engine.world().Create("SidePos")->transform().SetPosition({-4, 1, 3});
        camera = engine.world().Create("OrbitCamera");
        camera->AddComponent<platform::Camera>();
        orbit = camera->AddComponent<game::Orbit>();
        // Lets a long frame count in full, which the single 0.25 s frame of the decay check relies
        // on.
        engine.time().maximumDeltaTime = 1;
        // Settled behind its still anchor, the camera no longer moves by itself.
        for (int i = 0; i < 600; ++i) {
            engine.Frame(1.0 / 60);
        }
        rest = camera->transform().position();
    }
    ~OrbitShake() override { camtest::ClearLevelInstances(); }

    float Off() const { return Vec3::Distance(camera->transform().position(), rest); }

    // The largest throw over `seconds` of frames.
    float Peak(double seconds) {
        float peak = 0;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            // Samples after every frame, because the offset changes as the shake runs and the
            // largest need not be the last. The frames really pass, so the shake also decays
            // meanwhile.
            engine.Frame(1.0 / 60);
            peak = std::max(peak, Off());
        }
        return peak;
    }

    platform::Engine engine;
    GameObject* camera = nullptr;
    game::Orbit* orbit = nullptr;
    Vec3 rest;
};

TEST_F(OrbitShake, AHarderHitThrowsTheCameraFurtherAndEveryShakeDiesAway) {
    ASSERT_EQ(game::Orbit::instance.get(), orbit);
    ASSERT_LT(Off(), 1e-3f) << "the camera has settled before the hits";
    float last = 0;
    for (float strength : {0.15f, 0.4f, 1.0f}) {
        SCOPED_TRACE(strength);
        game::Orbit::Shake(strength);
        const float peak = Peak(0.3);
        // The first pass compares with 0, so any throw will do. After that each peak must be half
        // as large again as the one before.
        EXPECT_GT(peak, last * 1.5f) << "expected a harder hit to throw further than " << last << ", got " << peak;
        last = peak;
        // Full shake falls to zero in 1 / shakeDecay seconds.
        Peak(1.0 / orbit->shakeDecay);
        EXPECT_EQ(orbit->shakeLevel(), 0);
        // One more frame with the level already at zero, so the position measured next holds no
        // shake. It also starts the next hit from rest.
        engine.Frame(1.0 / 60);
        EXPECT_LT(Off(), 1e-3f) << "expected the camera back on its path, got " << Off() << " m off";
    }
    // last now holds the peak of the full-strength hit, the only one measured against shakeMetres.
    EXPECT_GT(last, 0.4f * orbit->shakeMetres) << "a crash must jolt the picture";
    EXPECT_LE(last, 1.01f * orbit->shakeMetres);
}

TEST_F(OrbitShake, HitsAddUpToAFullShakeAndAFrozenGameHoldsIt) {
    game::Orbit::Shake(0.7f);
    game::Orbit::Shake(0.7f);
    // Exact equality works because no frame has run since the hits: 0.7 + 0.7 = 1.4 is capped at 1
    // and nothing has decayed.
    EXPECT_EQ(orbit->shakeLevel(), 1) << "two hits add up, capped at a full shake";
    game::Orbit::Shake(-3);
    EXPECT_EQ(orbit->shakeLevel(), 1) << "a negative hit is ignored";

    engine.time().timeScale = 0;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(orbit->shakeLevel(), 1) << "game time stands still, so does the shake's decay";
    engine.time().timeScale = 1;
    // Decay is linear in game time, so one long frame takes off 0.25 * shakeDecay, counted from
    // the full level kept through the freeze.
    engine.Frame(0.25);
    EXPECT_NEAR(orbit->shakeLevel(), 1 - 0.25f * orbit->shakeDecay, 1e-4f);
}

} // namespace
