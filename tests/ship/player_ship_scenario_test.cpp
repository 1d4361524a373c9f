// The game's own "Player1" ship on the game's ocean, headless: it floats level in calm water,
// rides out a storm, reaches its top speed, and sinks without buoyancy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/water/Buoyancy.h"
#include "platform/water/Ocean.h"
#include "ship/HullGenerator.h"

namespace {

using nlohmann::json;

// Steps one ship on the ocean through the real engine at 60 frames a second and judges it by its
// transform. SetUp fills the registries before loading the scene; Run then advances time and keeps
// the extremes, which the tests compare with limits after setting the waves, the throttle or the
// buoyancy. Folded maps an angle to the range from -180 up to 180, so that a small lean reported
// as 350 counts as 10 and not as 350: 350 + 540 = 890, the remainder by 360 is 170, less 180 gives
// -10.
float Folded(float degrees) { return std::fmod(degrees + 540.0f, 360.0f) - 180.0f; }

class PlayerShipScenario : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterGameBehaviours();
        ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
        platform::RegisterPrimitiveMeshes();
        ASSERT_TRUE(platform::LoadMaterials(engine.content()));
        ASSERT_TRUE(game::RegisterHullMeshes(engine.content()));
        auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
        // The registry is global and outlives the fixture, so a later test in the same process
        // finds the clip already there. It is 800 zero samples at 8000 Hz, a tenth of a second of
        // silence.
        if (!clips.Has("Engine")) {
            clips.Add("Engine", platform::AudioClip::FromSamples("Engine", 8000, 1, std::vector<int16_t>(800)));
        }
        engine.AddService(&physics);
        json scene = {{"objects",
                       {{{"name", "Sea"}, {"components", {{{"type", "Ocean"}}}}},
                        {{"template", "Player1"}, {"name", "Player"}}}}};
        ASSERT_TRUE(engine.LoadSceneJson(scene, "Scenario")) << engine.LastLoadError();
        ship = engine.world().FindPath("Player");
        ASSERT_NE(ship, nullptr);
    }
    // physics is declared after engine and so destroyed before it; removing it here keeps the
    // engine from holding a pointer to a dead service.
    void TearDown() override { engine.RemoveService(&physics); }

    // Runs `seconds` of game time; returns the lowest height and the largest tilt seen.
    std::pair<float, float> Run(double seconds) {
        float lowest = 1e9f, tilt = 0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            engine.Frame(1.0 / 60);
            platform::Vec3 e = ship->transform().eulerAngles();
            lowest = std::min(lowest, ship->transform().position().y);
            // Only x and z count as tilt; a turn about y is a change of heading.
            tilt = std::max({tilt, std::fabs(Folded(e.x)), std::fabs(Folded(e.z))});
        }
        return {lowest, tilt};
    }

    platform::Engine engine;
    platform::PhysicsService physics{&engine};
    platform::GameObject* ship = nullptr;
};

TEST_F(PlayerShipScenario, FloatsLevelAtRestInCalmWater) {
    // The result is dropped on purpose: the bobbing after the spawn must not count in the minute
    // measured next.
    Run(5);
    auto [lowest, tilt] = Run(60);
    EXPECT_GT(lowest, -1.0f) << "expected the ship at the surface, got down to " << lowest;
    EXPECT_LT(tilt, 8.0f) << "expected it level, got a tilt of " << tilt << " degrees";
    EXPECT_LT(ship->transform().position().y, 1.5f);
}

TEST_F(PlayerShipScenario, RidesOutAStormUpright) {
    engine.world().FindPath("Sea")->GetComponent<platform::Ocean>()->waveScale = 5;
    // No settling time here, so the extremes include the first seconds in the raised sea.
    auto [lowest, tilt] = Run(60);
    EXPECT_GT(lowest, -3.5f) << "expected the ship afloat, got down to " << lowest;
    EXPECT_LT(tilt, 50.0f) << "expected it upright, got a tilt of " << tilt << " degrees";
}

TEST_F(PlayerShipScenario, FullThrottleReachesTopSpeedWithinTenSeconds) {
    Run(2);
    // The axis keeps its value, so the throttle stays open through both runs below.
    engine.input().Axes().Set("Vertical", 1);
    Run(10);
    platform::Vec3 a = ship->transform().position();
    Run(1);
    platform::Vec3 b = ship->transform().position();
    // The two positions lie 60 frames, one second, apart, so the distance in metres is also the
    // speed in m/s.
    float speed = platform::Vec3::Distance(a, b);
    EXPECT_GT(speed, 8.0f) << "expected 8 … 12 m/s after 10 s, got " << speed;
    EXPECT_LT(speed, 12.0f) << "expected 8 … 12 m/s after 10 s, got " << speed;
    // Distance alone would accept a sideways drift, so most of the way must lie along +z.
    EXPECT_GT(b.z - a.z, 7.0f) << "it should head where its bow points";
}

TEST_F(PlayerShipScenario, SinksWithoutBuoyancy) {
    // The ship floats first, so the fall below comes from losing the buoyancy.
    Run(2);
    ship->GetComponent<platform::Buoyancy>()->SetEnabled(false);
    Run(10);
    EXPECT_LT(ship->transform().position().y, -5.0f);
}

} // namespace
