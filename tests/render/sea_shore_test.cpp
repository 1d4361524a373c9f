// The water's surroundings on the CPU: the distance to land baked for the shore foam (what
// counts as land, how the distance grows from a coast), the ocean renderer baking it when the
// scene starts and its detail levels, and the sky's look (the sun's way from the light, the
// tint, the haze in the fog's colour) that the sky and the water share.
#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Light.h"
#include "platform/render/OceanRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShoreDistance.h"
#include "platform/render/SkyLook.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Objects.h"
#include "platform/scene/Transform.h"
#include "platform/water/WaterRegistration.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// Registers the component types and meshes that the scenes name in JSON, and loads the sky
// material the SkyLook test refers to. Each test calls it before loading a scene. A failed ASSERT
// here leaves only this function and not the calling test, though the test is still marked as
// failed.
void RegisterSeaTestTypes() {
    RegisterRenderComponents();
    RegisterWaterComponents();
    RegisterPhysicsComponents();
    RegisterPrimitiveMeshes();
    std::vector<std::string> errors;
    LoadMaterialsJson(Json::parse(R"({"materials": {
        "SeaTestSky": {"shader": "Sky", "_SkyColor": [0.2, 0.4, 0.8, 1], "_HorizonColor": [0.8, 0.85, 0.9, 1],
                       "_Tint": [0.5, 0.5, 0.5, 1]}}})"),
                      "inline", errors);
    ASSERT_TRUE(errors.empty()) << enginetest::Join(errors);
}

// The sea at height 0 (with or without a renderer) and `extra` objects.
Json SeaScene(const Json& extra, Json oceanRenderer = Json::object()) {
    Json sea = {{"type", "OceanRenderer"}};
    // Keys in oceanRenderer are added to the component or replace those already there, which is
    // how BakeIn turns shoreFoam off.
    sea.update(oceanRenderer);
    Json objects = {{{"name", "Sea"}, {"components", {{{"type", "Ocean"}}, sea}}}};
    for (const Json& o : extra) {
        objects.push_back(o);
    }
    return {{"objects", objects}};
}

// Makes the scene entry for one object with a collider. The components in `more` follow the
// collider, such as the Rigidbody that turns a box into a moving boat.
Json Solid(const std::string& name, Json position, Json collider, Json more = Json::array()) {
    Json components = Json::array({collider});
    for (const Json& c : more) {
        components.push_back(c);
    }
    return {{"name", name}, {"position", position}, {"components", components}};
}

// An engine whose colliders are simulated, as in the game.
struct PhysicsEngine {
    Engine engine;
    // Takes a pointer to the engine, so it must stay declared after it: it is built second and
    // destroyed first.
    PhysicsService physics{&engine};
};

// Loads the sea with the extra objects and bakes directly from the colliders found in the scene,
// with the water at height 0 and without running a frame. The load is checked with EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value.
ShoreDistanceMap BakeIn(Engine& engine, const Json& extra) {
    EXPECT_TRUE(engine.LoadSceneJson(SeaScene(extra, {{"shoreFoam", false}}), "SeaShore")) << engine.LastLoadError();
    return BakeShoreDistance(FindObjectsOfType<Collider>(), 0);
}

TEST(ShoreDistance, AQuayIsLandToItsEdgeAndTheDistanceGrowsOutwards) {
    RegisterSeaTestTypes();
    PhysicsEngine e;
    Engine& engine = e.engine;
    // A quay 10 m along x, 6 m along z, standing in the water at (20, 0).
    const ShoreDistanceMap map =
        BakeIn(engine, Json::array({Solid("Quay", {20, 0, 0}, {{"type", "BoxCollider"}, {"size", {10, 4, 6}}})}));
    ASSERT_FALSE(map.empty());
    const float tolerance = map.cellSize; // one cell either way
    EXPECT_FLOAT_EQ(map.DistanceAt(20, 0), 0) << "inside";
    EXPECT_LE(map.DistanceAt(24.8f, 0), tolerance * 0.5f) << "at the edge";
    struct Case {
        float x, z, want;
    };
    // The quay covers x 15 to 25 and z -3 to 3, and the wanted values are distances to that
    // rectangle. For example, (12, 0) is 3 m from the west side, and (27, 5) is 2 m past the
    // corner on both axes, so about 2.83 m. The last two points are far out and read the cap,
    // kMaxDistance.
    const Case cases[] = {{26, 0, 1},   {27.5f, 0, 2.5f}, {29, 0, 4}, {20, 4, 1}, {20, -6, 3}, {12, 0, 3},
                          {27, 5, std::hypot(2.0f, 2.0f)}, {40, 0, ShoreDistanceMap::kMaxDistance},
                          {-500, 300, ShoreDistanceMap::kMaxDistance}};
    for (const Case& c : cases) {
        EXPECT_NEAR(map.DistanceAt(c.x, c.z), c.want, tolerance)
            << "at (" << c.x << ", " << c.z << ") expected " << c.want << " m, got " << map.DistanceAt(c.x, c.z);
    }
    // Farther is never nearer.
    float last = -1;
    // Walks outwards from the quay's east edge. Equal neighbours are allowed, since samples 0.25 m
    // apart may read the same and the distance stops growing at the cap.
    for (float x = 25; x < 36; x += 0.25f) {
        const float d = map.DistanceAt(x, 0.3f);
        EXPECT_GE(d, last) << "at x " << x;
        last = d;
    }
}

TEST(ShoreDistance, OnlyStaticSolidsThatReachTheWaterAreLand) {
    RegisterSeaTestTypes();
    struct Case {
        const char* what;
        Json solid;
        bool land;
    };
    // The box is 2 m high, so its centre height decides whether it crosses the water at 0: the
    // rock spans -0.5 to 1.5, the deck 4 to 6 and the reef -7 to -5. The trigger and the boat do
    // cross it, so they are ruled out by isTrigger and the Rigidbody alone.
    const Json box = {{"type", "BoxCollider"}, {"size", {4, 2, 4}}};
    Json trigger = box;
    trigger["isTrigger"] = true;
    const Case cases[] = {
        {"a rock in the water", Solid("Rock", {0, 0.5, 0}, box), true},
        {"a bridge deck above the water", Solid("Deck", {0, 5, 0}, box), false},
        {"a reef deep under it", Solid("Reef", {0, -6, 0}, box), false},
        {"a trigger", Solid("Zone", {0, 0, 0}, trigger), false},
        {"a moving boat", Solid("Boat", {0, 0, 0}, box, Json::array({{{"type", "Rigidbody"}}})), false},
        {"a buoy (sphere) at the waterline", Solid("Buoy", {0, 0.4, 0}, {{"type", "SphereCollider"}, {"radius", 1}}),
         true},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, so that no solid from an earlier case counts as land.
        PhysicsEngine e;
        const ShoreDistanceMap map = BakeIn(e.engine, Json::array({c.solid}));
        // Each solid is centred on x 0, z 0, so the distance here is exactly 0 if it counts as
        // land and above 0 if not.
        const float d = map.DistanceAt(0, 0);
        EXPECT_EQ(d == 0, c.land) << c.what << ": expected " << (c.land ? "land" : "water") << ", got distance " << d;
    }
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(OceanRenderer, BakesTheShoreWhenTheSceneStartsAndPicksItsGridByDetail) {
    RegisterSeaTestTypes();
    PhysicsEngine e;
    Engine& engine = e.engine;
    const Json rock = Solid("Rock", {30, 0, 0}, {{"type", "BoxCollider"}, {"size", {4, 4, 4}}});
    ASSERT_TRUE(engine.LoadSceneJson(SeaScene(Json::array({rock})), "SeaBake")) << engine.LastLoadError();
    // Loading alone is not relied on for the bake: the map and its texture are checked after the
    // first frame.
    engine.Frame(1.0 / 60);
    auto* sea = GameObject::Find("Sea")->GetComponent<OceanRenderer>();
    ASSERT_NE(sea->shoreTexture(), nullptr) << "no shore map after the first frame";
    EXPECT_EQ(sea->shoreMap().DistanceAt(30, 0), 0);
    const Texture2D& tex = *sea->shoreTexture();
    // Four values per texel. The cast comes first so that the whole product is computed as size_t.
    EXPECT_EQ(tex.rgba.size(), static_cast<size_t>(tex.width) * tex.height * 4);

    // Moved, the rock is found again when asked.
    GameObject::Find("Rock")->transform().SetPosition({-30, 0, 0});
    // Called straight after the move with no frame in between, so the bake has to see the collider
    // at its new position.
    sea->BakeShore();
    EXPECT_EQ(sea->shoreMap().DistanceAt(-30, 0), 0);

    // Indexed by seaDetail: 0 gives 32 cells, 1 gives 64 and 2 gives 128. A frame runs after each
    // change before the layout is read.
    const int expected[] = {32, 64, 128};
    for (int detail = 0; detail <= 2; ++detail) {
        sea->seaDetail = detail;
        engine.Frame(1.0 / 60);
        EXPECT_EQ(sea->layout().resolution, expected[detail])
            << "seaDetail " << detail << ": expected " << expected[detail] << " cells, got " << sea->layout().resolution;
    }
    sea->seaDetail = 9; // out of range: the finest
    engine.Frame(1.0 / 60);
    EXPECT_EQ(sea->layout().resolution, 128);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(SkyLook, FollowsTheSunTheTintAndTheFog) {
    RegisterSeaTestTypes();
    Engine engine;
    Json objects = Json::array();
    objects.push_back({{"name", "Settings"},
                       {"components",
                        {{{"type", "RenderSettings"},
                          {"skybox", "SeaTestSky"},
                          {"fog", true},
                          {"fogColor", {0.7, 0.6, 0.5, 1}}}}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", {35, 120, 0}},
                       {"components",
                        {{{"type", "Light"}, {"lightType", "Directional"}, {"intensity", 2}, {"color", {1, 0.9, 0.8}}}}}});
    objects.push_back({{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}});
    ASSERT_TRUE(engine.LoadSceneJson({{"objects", objects}}, "SkyLook")) << engine.LastLoadError();
    engine.Frame(1.0 / 60);

    // The plan is built directly from the world, so no renderer is needed. The scene has one
    // camera, hence one pass, and the ASSERT guards the passes[0] below.
    const FramePlan plan = BuildFramePlan(engine.world(), 320, 200);
    ASSERT_EQ(plan.passes.size(), 1u);
    const Material* sky = RenderSettings::Active().skyboxMaterialOrNull();
    ASSERT_NE(sky, nullptr);
    SkyLook look = SkyLookFor(sky, plan, plan.passes[0]);
    // The light's forward axis is the way its rays travel, so the direction to the sun is its
    // negative. With a pitch of 35 degrees the height is sin 35°, about 0.57, which is above the
    // 0.5 checked below.
    const Vec3 travels = GameObject::Find("Sun")->transform().forward();
    EXPECT_NEAR(look.toSun.x, -travels.x, 1e-5f);
    EXPECT_NEAR(look.toSun.y, -travels.y, 1e-5f);
    EXPECT_NEAR(look.toSun.z, -travels.z, 1e-5f);
    EXPECT_GT(look.toSun.y, 0.5f) << "a sun pitched down 35 degrees is up in the sky";
    // Green is 0.9 × intensity 2 = 1.8, so the colour is not clamped to 1.
    EXPECT_NEAR(look.sunColor.g, 1.8f, 1e-5f) << "the light's colour times its intensity";

    // Straight up is the zenith times the tint; the horizon is the fog's colour, tinted.
    const Color up = look.GradientToward({0, 1, 0});
    EXPECT_NEAR(up.b, 0.8f * 0.5f, 1e-3f);
    const Color level = look.GradientToward({1, 0, 0});
    // The fog's red 0.7 replaces the material's horizon red 0.8, and the tint of 0.5 then halves
    // it to 0.35.
    EXPECT_NEAR(level.r, 0.7f * 0.5f, 1e-4f);
    EXPECT_NEAR(level.b, 0.5f * 0.5f, 1e-4f);

    // Without fog no haze; without a sun no disc.
    RenderSettings::Active().fog = false;
    GameObject::Find("Sun")->GetComponent<Light>()->SetEnabled(false);
    // The plan is built again after the fog and the light are switched off, because the first one
    // was made while both were on.
    const FramePlan clear = BuildFramePlan(engine.world(), 320, 200);
    look = SkyLookFor(sky, clear, clear.passes[0]);
    EXPECT_EQ(look.hazeStrength, 0);
    EXPECT_EQ(look.sunColor.r + look.sunColor.g + look.sunColor.b, 0);
    // With no haze the material's _HorizonColor shows again: 0.8 × 0.5 = 0.4 in red, against 0.35
    // with fog.
    EXPECT_NEAR(look.GradientToward({1, 0, 0}).r, 0.8f * 0.5f, 1e-4f) << "the sky's own horizon";
}

} // namespace
