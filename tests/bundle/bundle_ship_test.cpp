// A bundle of a real ship made from the game's content, read back into a game that lacks the
// ship's own assets: they come from the bundle, and a copy of the ship outlives the bundle whole.
#include "app/App.h"
#include "engine/EngineTestSupport.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/water/Buoyancy.h"
#include "ship/BoatController.h"
#include "support/ContentAssets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace platform;

// The ship's own assets, which a game without the ship would not have.
const char* const kShipMeshes[] = {"HullLaunch", "Player2House", "Player2Fittings"};
// Taken out of the registry with the meshes in SetUp and looked for again once the bundle is
// applied.
const char* const kShipMaterial = "LaunchTeal";

// Sets up an engine on the game's real content with physics and sound, then removes the ship's own
// meshes and material, so that finding them later proves that the bundle brought them.
class BundleShip : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterGameBehaviours();
        ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
        // Has to come before the removals below, or registering would put the ship's assets back.
        testing_support::RegisterAssetsOnce(engine);
        engine.AddService(&physics);
        engine.AddService(&audio);
        for (const char* mesh : kShipMeshes) {
            AssetRegistry<Mesh>::Global().Remove(mesh);
        }
        AssetRegistry<Material>::Global().Remove(kShipMaterial);
    }
    // The services are declared after the engine and so destroyed before it; they are taken out
    // here while they still exist.
    void TearDown() override {
        engine.RemoveService(&audio);
        engine.RemoveService(&physics);
    }

    Engine engine;
    PhysicsService physics{&engine};
    AudioService audio{std::make_unique<RecordingBackend>()};
};

TEST_F(BundleShip, TheToolsBundleOfAShipBringsItsAssetsAndACopyKeepsItsParts) {
    std::string error;
    auto entries = CollectBundleEntries(engine.content(), {"Player2"}, error);
    ASSERT_TRUE(entries) << error;
    // Written and read back in memory, so the test passes through the real file format without a
    // file.
    auto bundle = Bundle::Read(WriteBundleFile(*entries), "Player2.twb", error);
    ASSERT_TRUE(bundle) << error;
    ASSERT_EQ(bundle->Apply(engine.loader(), engine.world()), "");
    for (const char* mesh : kShipMeshes) {
        EXPECT_TRUE(MeshLibrary::Find(mesh)) << "expected the bundle to bring the mesh " << mesh;
    }
    EXPECT_TRUE(AssetRegistry<Material>::Global().Has(kShipMaterial));

    GameObject* original = bundle->LoadTemplate("Player2", error);
    ASSERT_NE(original, nullptr) << error;
    Ref<GameObject> ship(engine.world().Instantiate(*original, Vec3{0, 0, 0}, Quat()));
    // Unloaded before any frame runs, so all 30 frames below are run by a copy that no longer has
    // its original.
    bundle->Unload();
    enginetest::RunFrames(engine, 30);

    ASSERT_TRUE(ship);
    EXPECT_NE(ship->GetComponent<game::BoatController>(), nullptr);
    EXPECT_NE(ship->GetComponent<Buoyancy>(), nullptr);
    ASSERT_NE(ship->GetComponent<Rigidbody>(), nullptr);
    Transform* hull = ship->transform().Find("Hull");
    ASSERT_NE(hull, nullptr);
    auto* renderer = hull->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Compares the objects, not the names: the copy must draw with the very mesh now in the
    // library.
    EXPECT_EQ(renderer->mesh.get(), MeshLibrary::Find("HullLaunch").get());
}

// Only reads the bundle the build made and does not apply it, so no engine or fixture is needed.
TEST(BundleBuildStep, TheBuildsShipBundleReads) {
    app::RegisterGameBehaviours();
    // Binary mode matters: newline translation on some platforms would change the bytes, and the
    // checksum would no longer match.
    std::ifstream file(std::string(TIDEWAY_BUNDLE_DIR) + "/Player2.twb", std::ios::binary);
    ASSERT_TRUE(file) << "expected the build to have made " << TIDEWAY_BUNDLE_DIR << "/Player2.twb";
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string error;
    auto bundle = Bundle::Read(bytes.str(), "Player2.twb", error);
    ASSERT_TRUE(bundle) << error;
}

} // namespace
