// The game manager against a real engine: first-start seeding, data deletion, surviving
// scene loads and the delayed scene change.
#include <gtest/gtest.h>

#include "app/App.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "support/ContentAssets.h"
#include "support/TempContent.h"

namespace {

using game::GameManager;
using nlohmann::json;

// Builds a scene document with one object. Brace depth matters here: the JSON library turns a list
// made only of pairs that begin with a string into an object and other lists into arrays, so one
// missing or extra pair changes the document's shape.
json ManagerScene(bool deleteData = false) {
    return {{"objects",
             {{{"name", "GameManager"},
               {"components", {{{"type", "GameManager"}, {"deleteData", deleteData}}}}}}}};
}

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterGameBehaviours();
        // The pointer is static and outlives each test's engine, so it is cleared before a scene
        // is loaded.
        GameManager::instance = nullptr;
        content.Scene("Start", ManagerScene());
        content.Scene("Wiping", ManagerScene(true));
        content.Scene("Other", {{"objects", {{{"name", "Marker"}}}}});
        ASSERT_TRUE(engine.OpenContent(content.Dir()));
    }

    void Enter(const std::string& scene) {
        // The request is carried out at the start of the next frame, so one frame has to pass
        // before the active scene is checked. A failed assertion here leaves only this helper, and
        // the calling test carries on.
        engine.LoadScene(scene);
        engine.Frame(1.0 / 60);
        ASSERT_EQ(engine.ActiveSceneName(), scene);
    }

    // Declared before the engine and therefore destroyed after it, so the opened content outlasts
    // its reader.
    testing_support::TempContent content;
    platform::Engine engine;
};

TEST_F(GameManagerTest, FirstStartSeedsCoinsAndShipLocks) {
    Enter("Start");
    auto& prefs = engine.prefs();
    EXPECT_EQ(prefs.GetInt("TotalCoins"), 100000);
    // The default of -1 tells a missing key from a stored 0: id 0 must hold 0, and ids 1 to 8 must
    // hold 1.
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(prefs.GetInt("TruckId" + std::to_string(i), -1), i == 0 ? 0 : 1) << "ship " << i;
    }
    EXPECT_FALSE(prefs.HasKey("TruckID")) << "no ship is selected until the garage says so";
    // Ten keys are the balance plus TruckId0 to TruckId8, so a stray extra key fails here too.
    EXPECT_EQ(prefs.All().size(), 10u);
    EXPECT_EQ(engine.input().SleepTimeout(), platform::Input::kNeverSleep);
}

TEST_F(GameManagerTest, ExistingBalanceIsNeverReseeded) {
    engine.prefs().SetInt("TotalCoins", 42);
    Enter("Start");
    EXPECT_EQ(engine.prefs().GetInt("TotalCoins"), 42);
    EXPECT_FALSE(engine.prefs().HasKey("TruckId3")) << "lock keys stay missing and read as unlocked";
}

TEST_F(GameManagerTest, DeleteDataEmptiesTheStoreThenSeedsAgain) {
    engine.prefs().SetInt("TotalCoins", 7);
    engine.prefs().SetInt("TruckID", 4);
    engine.prefs().SetInt("FirstRun", 1);
    Enter("Wiping");
    // The full starting balance instead of 7 shows the order: had seeding come before the wipe, no
    // balance would be left.
    EXPECT_EQ(engine.prefs().GetInt("TotalCoins"), 100000);
    EXPECT_FALSE(engine.prefs().HasKey("TruckID"));
    EXPECT_FALSE(engine.prefs().HasKey("FirstRun"));
}

TEST_F(GameManagerTest, SurvivesSceneLoadsAndStaysTheOnlyManager) {
    Enter("Start");
    GameManager* first = GameManager::instance.get();
    ASSERT_NE(first, nullptr);
    Enter("Other");
    EXPECT_EQ(GameManager::instance.get(), first);
    EXPECT_NE(engine.world().FindPath("GameManager"), nullptr);
    EXPECT_NE(engine.world().FindPath("Marker"), nullptr);
    // Coming back to a scene with its own manager must not leave two behind.
    Enter("Start");
    // Gives the second manager one more frame to go before the count.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.world().FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(GameManager::instance.get(), first);
}

TEST_F(GameManagerTest, ChangeSceneWaitsATenthOfASecondOfGameTime) {
    Enter("Start");
    ASSERT_TRUE(GameManager::instance->StartCoroutine("changeScene", "Other"));
    // At 60 fps the load is asked for in the sixth frame and carried out at the start of the seventh.
    for (int frame = 1; frame <= 6; ++frame) {
        engine.Frame(1.0 / 60);
        EXPECT_EQ(engine.ActiveSceneName(), "Start") << "frame " << frame;
    }
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.ActiveSceneName(), "Other");
}

TEST_F(GameManagerTest, ChangeSceneNeverHappensWhileTimeStandsStill) {
    Enter("Start");
    engine.time().timeScale = 0;
    GameManager::instance->StartCoroutine("changeScene", "Other");
    // These 600 frames are ten seconds of frame time, a hundred times the wait, yet add no game
    // time.
    for (int frame = 0; frame < 600; ++frame) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(engine.ActiveSceneName(), "Start");
    engine.time().timeScale = 1;
    // Eight frames are one more than the seven a fresh wait takes.
    for (int frame = 0; frame < 8; ++frame) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(engine.ActiveSceneName(), "Other");
}

TEST(GameManagerContent, StartupSceneHoldsTheManager) {
    app::RegisterGameBehaviours();
    GameManager::instance = nullptr;
    platform::Engine engine;
    ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
    testing_support::RegisterAssetsOnce(engine);
    ASSERT_TRUE(engine.LoadSceneNow(engine.content().StartScene())) << engine.LastLoadError();
    engine.Frame(1.0 / 60);
    ASSERT_NE(GameManager::instance.get(), nullptr);
    // The balance proves that the shipped manager ran its first start, beyond merely being
    // present.
    EXPECT_EQ(engine.prefs().GetInt("TotalCoins"), 100000);
}

} // namespace
