// Cameras without a GPU: viewports cut at the screen's edges, layer masks and the culling
// decision, the frame plan (order, batches, which camera draws what), screen conversions.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/render/OceanRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Objects.h"

namespace {

using namespace platform;

// Builds small scenes and checks the camera arithmetic and the frame plan made from them. Fixture
// helpers add objects and cameras to the engine's world. BuildFramePlan turns that world into one
// pass per drawing camera, and the batches in a pass point into an instance array shared by the
// whole plan. A plan is a snapshot, so after changing a camera or an object a test has to build a
// new one.
TEST(RenderCameras, ViewportsAreCutAtTheScreenEdges) {
    ViewportRect full;
    EXPECT_EQ(Camera::PixelRectFor(full, 1280, 720), (PixelRect{0, 0, 1280, 720}));
    ViewportRect corner{0.75f, 0.75f, 0.5f, 0.5f}; // hangs over the top right
    ViewportRect cut = Camera::CutRect(corner);
    EXPECT_FLOAT_EQ(cut.width, 0.25f);
    EXPECT_FLOAT_EQ(cut.height, 0.25f);
    // The rectangle would end at 0.75 + 0.5 = 1.25, so its size is cut to 0.25. In pixels that is
    // x 0.75 * 1280 = 960, y 0.75 * 720 = 540, width 320 and height 180.
    EXPECT_EQ(Camera::PixelRectFor(corner, 1280, 720), (PixelRect{960, 540, 320, 180}));
    ViewportRect left{-0.5f, 0.1f, 0.7f, 0.2f}; // hangs over the left
    // The right edge is at -0.5 + 0.7 = 0.2, so cutting at 0 leaves a width of 0.2, or 200 pixels.
    // Moving x to 0 without shrinking the width would give 700.
    EXPECT_EQ(Camera::PixelRectFor(left, 1000, 1000), (PixelRect{0, 100, 200, 200}));
    ViewportRect outside{1.2f, 0, 0.5f, 1};
    EXPECT_TRUE(Camera::PixelRectFor(outside, 1000, 1000).empty());
    // A negative width counts as empty; it is not flipped into a positive one.
    ViewportRect negative{0.2f, 0.2f, -0.1f, 0.5f};
    EXPECT_TRUE(Camera::PixelRectFor(negative, 1000, 1000).empty());
}

TEST(RenderCameras, LayerMasks) {
    // -1 has all 32 bits set, so it admits layers 0 to 31.
    EXPECT_TRUE(LayerInMask(-1, 0));
    EXPECT_TRUE(LayerInMask(-1, 31));
    EXPECT_FALSE(LayerInMask(0, 0));
    EXPECT_TRUE(LayerInMask(1 << 8, 8));
    EXPECT_FALSE(LayerInMask(1 << 8, 9));
    // Layers outside 0 to 31 are refused even by a full mask. Shifting a 32-bit value by 32 or by
    // a negative amount is undefined in C++, so the range has to be checked first.
    EXPECT_FALSE(LayerInMask(-1, 32));
    EXPECT_FALSE(LayerInMask(-1, -1));
    // Bit 31 is the sign bit, so this mask is a negative int and must still match.
    EXPECT_TRUE(LayerInMask(static_cast<int>(0x80000000u), 31));

    Engine engine;
    // Layer names are resolved through the opened content, so this comes before the name lookups.
    ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
    EXPECT_EQ(LayerMaskFromNames({"Radar"}), 1 << 8);
    EXPECT_EQ(LayerMaskFromNames({"Default", "Invisible"}), 1 | (1 << 9));
}

class CameraScene : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponents();
        RegisterPrimitiveMeshes();
        // Must follow RegisterPrimitiveMeshes, which makes the box available by name.
        box = MeshLibrary::Find("Box");
        red = std::make_shared<Material>();
        red->name = "TestRed";
        red->SetColor("_Color", {1, 0, 0, 1});
        // Matches the 800 by 600 passed to the planner and culling calls, so pixel results agree
        // across the tests.
        engine.input().SetScreenSize(800, 600);
    }
    // Things made without a material share the fixture's red one as well as the box mesh, which
    // lets the planner merge them into one batch.
    GameObject* Thing(const std::string& name, Vec3 at, int layer, std::shared_ptr<Material> mat = nullptr) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>("Box", box);
        r->materials = {AssetRef<Material>("TestRed", mat ? mat : red)};
        return o;
    }
    // The mask has one bit per layer, and cameras with a lower depth are planned first.
    Camera* Cam(const std::string& name, Vec3 at, int mask, float depth = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->cullingMask = mask;
        c->depth = depth;
        return c;
    }
    // Collects the names from both the opaque and the translucent batches of one pass. They are
    // sorted, so callers compare what was drawn and not the order.
    static std::vector<std::string> DrawnBy(const FramePlan& plan, size_t pass) {
        std::vector<std::string> names;
        for (const auto* list : {&plan.passes[pass].opaque, &plan.passes[pass].translucent}) {
            for (const MeshBatch& b : *list) {
                for (uint32_t i = 0; i < b.instanceCount; ++i) {
                    // firstInstance is an index into the plan's array, not the pass's. A batch
                    // with firstInstance 4 and instanceCount 3 covers entries 4, 5 and 6.
                    names.push_back(plan.instances[b.firstInstance + i].renderer->gameObject().name());
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Engine engine;
    std::shared_ptr<Mesh> box;
    std::shared_ptr<Material> red;
};

TEST_F(CameraScene, TheCullingDecisionTakesTheMaskAndTheFrustum) {
    // The camera looks along +z from z = -10, and its mask leaves out only layer 9. The box at z =
    // -20 is therefore behind it, and the one at z = 2000 is 2010 units ahead, past the far plane.
    Camera* cam = Cam("Main", {0, 0, -10}, ~(1 << 9));
    Bounds ahead({0, 0, 0}, {1, 1, 1});
    Bounds behind({0, 0, -20}, {1, 1, 1});
    Bounds aside({100, 0, 0}, {1, 1, 1});
    Bounds tooFar({0, 0, 2000}, {1, 1, 1});
    EXPECT_TRUE(CameraDraws(*cam, 0, ahead, 800, 600));
    EXPECT_FALSE(CameraDraws(*cam, 9, ahead, 800, 600)) << "layer not in the mask";
    EXPECT_FALSE(CameraDraws(*cam, 0, behind, 800, 600));
    EXPECT_FALSE(CameraDraws(*cam, 0, aside, 800, 600));
    EXPECT_FALSE(CameraDraws(*cam, 0, tooFar, 800, 600));
    Bounds straddling({5.5f, 0, 0}, {2, 2, 2}); // the frustum's edge at z=10 is x=±7.7
    EXPECT_TRUE(CameraDraws(*cam, 0, straddling, 800, 600));
    cam->rect = {1.5f, 0, 1, 1};
    EXPECT_FALSE(CameraDraws(*cam, 0, ahead, 800, 600)) << "a viewport off the screen draws nothing";
}

TEST_F(CameraScene, EachCameraDrawsOnlyItsLayersAndNoneDrawsTheInvisible) {
    ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
    const int radar = engine.content().LayerIndex("Radar");
    const int invisible = engine.content().LayerIndex("Invisible");
    // Asserted before the shifts below, because shifting by a negative layer index is undefined.
    ASSERT_GE(radar, 0);
    ASSERT_GE(invisible, 0);
    Thing("Ship", {0, 0, 0}, 0);
    Thing("Blip", {0, 0, 1}, radar);
    Thing("Trigger", {0, 0, 2}, invisible);
    // Neither mask includes the invisible layer, so Trigger must be missing from both passes.
    Camera* main = Cam("Main", {0, 0, -10}, ~((1 << radar) | (1 << invisible)));
    main->gameObject().SetTag("MainCamera");
    Camera* radarCam = Cam("Radar", {0, 0, -10}, 1 << radar, 1);
    radarCam->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    radarCam->clearFlags = CameraClearFlags::SolidColor;

    FramePlan plan = BuildFramePlan(engine.world(), 800, 600);
    ASSERT_EQ(plan.passes.size(), 2u);
    EXPECT_EQ(plan.passes[0].camera, main) << "lower depth first";
    EXPECT_EQ(plan.passes[1].camera, radarCam);
    // x is 0.75 * 800 = 600, y is 0.75 * 600 = 450, and a quarter of each side gives 200 by 150.
    EXPECT_EQ(plan.passes[1].viewport, (PixelRect{600, 450, 200, 150}));
    EXPECT_EQ(DrawnBy(plan, 0), std::vector<std::string>{"Ship"});
    EXPECT_EQ(DrawnBy(plan, 1), std::vector<std::string>{"Blip"});
    EXPECT_EQ(Camera::main(), main);

    // Lower the radar camera's depth: it now draws first.
    radarCam->depth = -1;
    plan = BuildFramePlan(engine.world(), 800, 600);
    EXPECT_EQ(plan.passes[0].camera, radarCam);

    // Disabled cameras and renderers, inactive objects draw nothing.
    main->SetEnabled(false);
    // The main camera is found by its tag and must be enabled. The untagged radar camera does not
    // take its place.
    EXPECT_EQ(Camera::main(), nullptr);
    plan = BuildFramePlan(engine.world(), 800, 600);
    ASSERT_EQ(plan.passes.size(), 1u);
    // Only the radar pass is left, now at index 0, and Blip was the one thing it drew. The pass
    // itself stays, with nothing in it.
    GameObject::Find("Blip")->GetComponent<MeshRenderer>()->SetEnabled(false);
    plan = BuildFramePlan(engine.world(), 800, 600);
    EXPECT_TRUE(DrawnBy(plan, 0).empty());
}

TEST_F(CameraScene, SameMeshAndMaterialBatchAndTranslucentSortsBackToFront) {
    auto glass = std::make_shared<Material>();
    glass->name = "TestGlass";
    glass->shader = ShaderKind::LitTranslucent;
    glass->SetColor("_Color", {1, 1, 1, 0.5f});
    auto blue = std::make_shared<Material>();
    blue->name = "TestBlue";
    blue->SetColor("_Color", {0, 0, 1, 1});
    blue->shader = ShaderKind::Unlit;
    // Red and blue things are created in turn, so the planner has to regroup them: 20 objects
    // become two batches of 10.
    for (int i = 0; i < 10; ++i) {
        Thing("Red" + std::to_string(i), {i * 0.5f - 2, 0, 0}, 0);
        Thing("Blue" + std::to_string(i), {i * 0.5f - 2, 1, 0}, 0, blue);
    }
    Thing("GlassNear", {0, 0, -5}, 0, glass);
    Thing("GlassFar", {0, 0, 5}, 0, glass);
    // Made with the box like the others, then switched to the sphere mesh. From the camera at z =
    // -10 the glass things are 5, 10 and 15 units away, with the sphere in the middle.
    Thing("SphereMid", {0, -1, 0}, 0, glass)->GetComponent<MeshRenderer>()->mesh =
        AssetRef<Mesh>("Sphere", MeshLibrary::Find("Sphere"));
    Cam("Main", {0, 0, -10}, -1);

    FramePlan plan = BuildFramePlan(engine.world(), 800, 600);
    ASSERT_EQ(plan.passes.size(), 1u);
    const CameraPass& p = plan.passes[0];
    ASSERT_EQ(p.opaque.size(), 2u);
    EXPECT_EQ(p.opaque[0].instanceCount + p.opaque[1].instanceCount, 20u);
    EXPECT_EQ(p.opaque[0].instanceCount, 10u);
    // Translucent, back to front: the far box, the sphere between, the near box. The sphere
    // keeps the two boxes from merging, so three batches.
    ASSERT_EQ(p.translucent.size(), 3u);
    // Looking at the first instance is enough, since three things in three batches means one each.
    auto nameAt = [&](int b) { return plan.instances[p.translucent[b].firstInstance].renderer->gameObject().name(); };
    EXPECT_EQ(nameAt(0), "GlassFar");
    EXPECT_EQ(nameAt(1), "SphereMid");
    EXPECT_EQ(nameAt(2), "GlassNear");
    // Two opaque batches plus three translucent ones. The scene has no sky to add a call.
    EXPECT_EQ(plan.PlannedDrawCalls(), 5);
}

TEST_F(CameraScene, ScreenAndWorldPointsConvertBothWays) {
    Camera* cam = Cam("Main", {1, 2, -10}, -1);
    // The tilt and the off-centre position make the round trip depend on the full camera
    // transform, so a swapped axis or sign would show.
    cam->transform().SetRotation(Quat::Euler(10, 20, 0));
    Vec3 world{2, 3, 5};
    // The z of a screen point is the distance along the camera's forward axis in world units.
    // ScreenToWorldPoint needs it to pick one point on the line through that pixel.
    Vec3 screen = cam->WorldToScreenPoint(world);
    EXPECT_GT(screen.z, 0);
    Vec3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);

    // The screen centre looks straight ahead.
    Ray r = cam->ScreenPointToRay(Vec2{400, 300});
    Vec3 f = cam->transform().forward();
    EXPECT_NEAR(Vec3::Dot(r.direction, f), 1.0f, 1e-5f);
    // A ray through a point's screen position passes through the point.
    Ray toWorld = cam->ScreenPointToRay(screen);
    Vec3 rel = world - toWorld.origin;
    // With a unit direction, the length of this cross product is the point's distance from the
    // ray's line, so zero means the ray hits it.
    EXPECT_NEAR(Vec3::Cross(rel, toWorld.direction).Magnitude(), 0, 1e-3f);

    // A corner viewport maps its own pixels.
    cam->rect = {0.5f, 0.5f, 0.5f, 0.5f};
    // A point straight ahead lands in the middle of the viewport, which starts at half the screen
    // and is half as wide: (0.5 + 0.25) * 800 = 600 and (0.5 + 0.25) * 600 = 450.
    Vec3 s2 = cam->WorldToScreenPoint(cam->transform().position() + f * 10);
    EXPECT_NEAR(s2.x, 600, 1e-2f);
    EXPECT_NEAR(s2.y, 450, 1e-2f);
    EXPECT_NEAR(s2.z, 10, 1e-3f);

    cam->orthographic = true;
    cam->orthographicSize = 10;
    // Undoes the corner viewport, and the next line undoes the tilt, so the expected values can be
    // read straight off the axes.
    cam->rect = {0, 0, 1, 1};
    cam->transform().SetRotation(Quat::Identity());
    Vec3 top = cam->ScreenToWorldPoint({400, 600, 5});
    // orthographicSize is half the view's height, so the top pixel row is 10 above the camera's y
    // of 2. In z, 5 units ahead of -10 gives -5.
    EXPECT_NEAR(top.y, 2 + 10, 1e-3f);
    EXPECT_NEAR(top.z, -5, 1e-3f);
}

TEST_F(CameraScene, RenderSettingsComeFromTheScene) {
    auto sky = std::make_shared<Material>();
    sky->name = "TestSky";
    sky->shader = ShaderKind::Sky;
    sky->SetColor("_Tint", Color::White());
    // The scene below names its skybox as text, so the material has to be registered before the
    // scene loads.
    AssetRegistry<Material>::Global().Add("TestSky", sky);
    NullRenderer renderer(engine);
    Json scene = Json::parse(R"({"objects": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true, "fogColor": [0.1, 0.2, 0.3],
          "fogStartDistance": 10, "fogEndDistance": 50, "ambientLight": [0.3, 0.3, 0.3], "skybox": "TestSky"}]},
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Lit")) << engine.LastLoadError();
    EXPECT_TRUE(RenderSettings::Active().fog);
    EXPECT_EQ(RenderSettings::Active().fogEndDistance, 50);
    engine.Frame(1.0 / 60);
    ASSERT_EQ(renderer.LastFramePlan().passes.size(), 1u);
    EXPECT_EQ(renderer.LastFramePlan().passes[0].sky, RenderSettings::Active().skyboxMaterialOrNull());
    // The scene holds no mesh renderers, so the single call is the sky.
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 1) << "the sky";

    // Darkening this scene's sky leaves the asset alone.
    RenderSettings::Active().skyboxMaterial()->SetColor("_Tint", {0.3f, 0.3f, 0.3f, 1});
    EXPECT_EQ(sky->GetColor("_Tint"), Color::White());
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.LastFramePlan().passes[0].sky->GetColor("_Tint"), Color(0.3f, 0.3f, 0.3f, 1));

    // A scene without settings gets the defaults.
    ASSERT_TRUE(engine.LoadSceneJson(Json::parse(R"({"objects": []})"), "Plain"));
    // Loading replaces the fog and sky of the previous scene instead of carrying them over.
    EXPECT_FALSE(RenderSettings::Active().fog);
    EXPECT_EQ(RenderSettings::Active().skyboxMaterialOrNull(), nullptr);
}

// Far spheres draw with the coarse stand-ins, near ones with the full mesh; an ocean comes
// after every other opaque batch, whatever the sort by state would say.
TEST_F(CameraScene, FarSpheresDrawCoarseAndTheSeaDrawsAfterTheOtherOpaqueThings) {
    const auto sphere = MeshLibrary::Find("Sphere");
    // Asserted because the table below indexes both entries.
    ASSERT_EQ(sphere->lods.size(), 2u);
    struct Case {
        float z, scale;
        const Mesh* drawn;
    };
    // The choice follows apparent size, not distance alone. From the camera at z = -10, scale over
    // distance is 4/10 = 0.4, 4/70 = 0.06, 2/410 = 0.005 and 300/410 = 0.73. The last two balls
    // are equally far away, yet one gets the coarsest mesh and the other the full one.
    const Case cases[] = {
        {0, 4, sphere.get()},              // fills much of the view
        {60, 4, sphere->lods[0].mesh.get()}, // an islet across the harbour
        {400, 2, sphere->lods[1].mesh.get()}, // a palm crown on the horizon
        {400, 300, sphere.get()},          // an island on the horizon is still large
    };
    Cam("Main", {0, 0, -10}, -1);
    for (const Case& c : cases) {
        GameObject* o = Thing("Ball", {0, 0, c.z}, 0);
        o->transform().SetLocalScale({c.scale, c.scale, c.scale});
        o->GetComponent<MeshRenderer>()->mesh = AssetRef<Mesh>("Sphere", sphere);
        const FramePlan plan = BuildFramePlan(engine.world(), 800, 600);
        ASSERT_EQ(plan.passes[0].opaque.size(), 1u);
        EXPECT_EQ(plan.passes[0].opaque[0].mesh, c.drawn) << "at " << c.z << " m, scale " << c.scale;
        // Removed at once, so the next round plans a single ball and the size check above holds.
        DestroyImmediate(o);
    }
    for (const auto& lod : sphere->lods) {
        EXPECT_LT(lod.mesh->TriangleCount(), sphere->TriangleCount());
        EXPECT_EQ(lod.mesh->SubMeshCount(), sphere->SubMeshCount());
    }

    GameObject* sea = GameObject::Create("Sea");
    sea->AddComponent<OceanRenderer>();
    // The boxes share mesh and material, so they may merge into one batch. With the sea that makes
    // at least two.
    for (int i = 0; i < 3; ++i) {
        Thing("Box" + std::to_string(i), {0, 0, 5.0f * i}, 0);
    }
    engine.Frame(1.0 / 60); // the ocean builds its grid
    const FramePlan plan = BuildFramePlan(engine.world(), 800, 600);
    const auto& opaque = plan.passes[0].opaque;
    ASSERT_GE(opaque.size(), 2u);
    EXPECT_TRUE(plan.instances[opaque.back().firstInstance].renderer->DrawnAfterOpaque());
    // Writing i + 1 < size() leaves out the last batch, which is the sea, without subtracting from
    // an unsigned size.
    for (size_t i = 0; i + 1 < opaque.size(); ++i) {
        EXPECT_FALSE(plan.instances[opaque[i].firstInstance].renderer->DrawnAfterOpaque());
    }
}

} // namespace
