// Every scene the build ships, loaded from the real content with every asset and run for two
// seconds of game time through the engine: a scene file that names a missing object, asset,
// field or method, or whose behaviours complain at start, fails here by name.
#include "app/App.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiService.h"
#include "support/ContentAssets.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ShippedScenes() {
    platform::Content content;
    std::vector<std::string> out;
    if (content.Open(TIDEWAY_SOURCE_CONTENT)) {
        for (const std::string& name : content.SceneNames()) {
            if (content.SceneExists(name)) {
                out.push_back(name);
            }
        }
    }
    return out;
}

class ShippedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScene, LoadsAndRunsWithoutComplaint) {
    app::RegisterGameBehaviours();
    // Instances published by an earlier test's engine must not stand for objects of this one.
    game::GameManager::instance = nullptr;
    game::SoundManager::instance = nullptr;
    game::LevelSelectionScript::levelIndexNo = 1;
    platform::Engine engine;
    ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
    testing_support::RegisterAssetsOnce(engine);
    engine.input().SetScreenSize(1920, 1080);
    platform::PhysicsService physics{&engine};
    platform::AudioService audio{std::make_unique<platform::RecordingBackend>()};
    platform::NullRenderer renderer{engine};
    platform::UiService ui{engine};
    engine.AddService(&physics);
    engine.AddService(&audio);
    platform::TakeLoggedProblems();

    ASSERT_TRUE(engine.LoadSceneNow(GetParam())) << engine.LastLoadError();
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(engine.ActiveSceneName(), GetParam());
    for (const platform::LogLine& line : platform::TakeLoggedProblems()) {
        // This host has no ad mediation; everything else is a fault in the scene.
        if (line.text.find("AdMobAds") == std::string::npos) {
            ADD_FAILURE() << GetParam() << ": " << line.text;
        }
    }
    engine.RemoveService(&audio);
    engine.RemoveService(&physics);
    platform::RenderSettings::ResetToDefaults(); // sky and fog are process-wide
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedScene, ::testing::ValuesIn(ShippedScenes()),
                         [](const auto& info) { return info.param; });

} // namespace
