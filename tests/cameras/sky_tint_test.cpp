// The sky tint driven by a camera's attitude: a table of short camera moves, each frame's
// expected brightness, and which material is tinted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "cameras/mainCam.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace {

using nlohmann::json;
using platform::Vec3;

constexpr float kDeg = 3.14159265f / 180;

struct Step {
    Vec3 euler;       // the camera's rotation during this frame
    float brightness; // the tint after it
};

// The steps run in order within one scene, and a later step's brightness can depend on the ones
// before it.
struct TintRow {
    const char* what;
    bool startsAtNight;
    std::vector<Step> steps;
};

class SkyTint : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterGameBehaviours();
        auto& materials = platform::AssetRegistry<platform::Material>::Global();
        auto sky = std::make_shared<platform::Material>();
        sky->name = "TestSky";
        sky->shader = platform::ShaderKind::Sky;
        // The grey of 0.5 is none of the brightnesses expected in these tests, so a material that
        // was left alone can be told from a tinted one.
        sky->SetColor("_Tint", {0.5f, 0.5f, 0.5f, 1});
        materials.Add("TestSky", sky);
        // A full copy of the sky, shader and grey tint included, so that only the name sets the
        // two apart.
        auto dome = std::make_shared<platform::Material>(*sky);
        dome->name = "TestDome";
        materials.Add("TestDome", dome);
        platform::TakeLoggedProblems();
    }
    // The render settings are shared by the whole process, so a scene's sky would otherwise carry
    // over into the next test.
    void TearDown() override { platform::RenderSettings::ResetToDefaults(); }

    void Load(const json& mainCam) {
        json scene = {{"objects",
                       {{{"name", "Settings"}, {"components", {{{"type", "RenderSettings"}, {"skybox", "TestSky"}}}}},
                        {{"name", "Eye"}, {"components", {{{"type", "Camera"}}, mainCam}}}}}};
        ASSERT_TRUE(engine.LoadSceneJson(scene, "Sky")) << engine.LastLoadError();
        // Looked up again after each load, because the new scene has its own "Eye".
        eye = engine.world().FindPath("Eye");
    }
    void Turn(Vec3 euler) { eye->transform().SetEulerAngles(euler); }
    static float Brightness(const platform::Material& m) { return m.GetColor("_Tint").r; }
    platform::Material& SceneSky() { return *platform::RenderSettings::Active().skyboxMaterial(); }

    platform::Engine engine;
    platform::GameObject* eye = nullptr;
};

TEST_F(SkyTint, BrightnessFollowsTheRotationsXPartAndLookingUpTurnsItBlackFromTheNextFrame) {
    // A pitch of 10 degrees has the x part sin(10 / 2) = 0.087, so the brightness is about 0.174.
    const float down10 = 2 * std::sin(5 * kDeg);                 // q = sin(5°)
    // sin(40) is about 0.643, past the middle, so the brightness falls again: 2 * (1 - 0.643) =
    // 0.714.
    const float down80 = 2 * (1 - std::sin(40 * kDeg));          // q = sin(40°) > 0.5
    // A heading of 90 degrees multiplies the x part by cos(45), which takes 0.174 down to about
    // 0.123. At 180 degrees the factor is cos(90) = 0, hence the black row for south.
    const float down10East = 2 * std::cos(45 * kDeg) * std::sin(5 * kDeg); // the heading shrinks q
    // In the rows that look up, the first upward frame still shows down10, the same as an equal
    // tilt down. The black comes one frame later.
    const TintRow rows[] = {
        {"level keeps the first frame's white", false, {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}, {{0, 0, 0}, 1}}},
        {"tilted down a little is already dark", false, {{{10, 0, 0}, down10}, {{10, 0, 0}, down10}}},
        {"tilted down a lot", false, {{{80, 0, 0}, down80}}},
        {"facing away from north darkens less", false, {{{10, 90, 0}, down10East}}},
        {"facing south even a downward tilt is black", false, {{{10, 180, 0}, 0}}},
        {"level after a downward tilt keeps that brightness", false, {{{10, 0, 0}, down10}, {{0, 0, 0}, down10}}},
        {"tilted up: black from the next frame, and it stays",
         false,
         {{{0, 0, 0}, 1}, {{-10, 0, 0}, down10}, {{-10, 0, 0}, 0}, {{-30, 0, 0}, 0}, {{-10, 0, 0}, 0}}},
        {"back to level after looking up stays black until it tilts down",
         false,
         {{{-10, 0, 0}, down10}, {{0, 0, 0}, 0}, {{0, 0, 0}, 0}, {{10, 0, 0}, down10}}},
        {"a night start is black from the first frame", true, {{{0, 0, 0}, 0}, {{10, 0, 0}, down10}}},
    };
    for (const TintRow& row : rows) {
        SCOPED_TRACE(row.what);
        Load({{"type", "mainCam"}, {"isNight", row.startsAtNight}});
        for (size_t i = 0; i < row.steps.size(); ++i) {
            // The turn has to come before the frame, as the frame computes the tint from the
            // rotation it finds.
            Turn(row.steps[i].euler);
            engine.Frame(1.0 / 60);
            EXPECT_NEAR(Brightness(SceneSky()), row.steps[i].brightness, 1e-4)
                << "frame " << i + 1 << ": expected " << row.steps[i].brightness << " got " << Brightness(SceneSky());
            EXPECT_FLOAT_EQ(SceneSky().GetColor("_Tint").a, 1);
        }
    }
    EXPECT_EQ(platform::AssetRegistry<platform::Material>::Global().Find("TestSky")->GetColor("_Tint").r, 0.5f)
        << "the shared sky is never tinted, only the scene's copy";
    EXPECT_EQ(platform::TakeLoggedProblems().size(), 0u);
}

TEST_F(SkyTint, ANamedMaterialOtherThanTheScenesSkyIsTheOneTinted) {
    Load({{"type", "mainCam"}, {"_sky", "TestDome"}});
    Turn({80, 0, 0});
    engine.Frame(1.0 / 60);
    // Reads the registry's own material: a named one that is not the scene's sky is tinted
    // directly, not through a copy.
    auto dome = platform::AssetRegistry<platform::Material>::Global().Find("TestDome");
    EXPECT_NEAR(Brightness(*dome), 2 * (1 - std::sin(40 * kDeg)), 1e-4);
    EXPECT_FLOAT_EQ(Brightness(SceneSky()), 0.5f) << "the scene's sky is left alone";

    // The same property now names the scene's sky, so the tint has to land on the scene's copy.
    Load({{"type", "mainCam"}, {"_sky", "TestSky"}});
    Turn({80, 0, 0});
    engine.Frame(1.0 / 60);
    EXPECT_NEAR(Brightness(SceneSky()), 2 * (1 - std::sin(40 * kDeg)), 1e-4)
        << "naming the scene's own sky tints the copy that is drawn";
}

TEST_F(SkyTint, WithoutAnySkyItWarnsOnceAndRuns) {
    // There is no RenderSettings object and no "_sky" name, so the script can find no material
    // from either source.
    json scene = {{"objects", {{{"name", "Eye"}, {"components", {{{"type", "mainCam"}}}}}}}};
    ASSERT_TRUE(engine.LoadSceneJson(scene, "NoSky")) << engine.LastLoadError();
    engine.Frame(1.0 / 60);
    // The second frame is what shows that the warning is not repeated every frame.
    engine.Frame(1.0 / 60);
    const auto problems = platform::TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("mainCam on Eye"), std::string::npos) << problems[0].text;
}

} // namespace
