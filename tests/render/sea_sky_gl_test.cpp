// The sky and the sea's shading on a real context (SDL's offscreen driver): the sun's disc
// where the light comes from, the water mirroring more sky at a grazing angle than seen from
// straight above, and the band of foam along a solid standing in the water.
#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/Camera.h"
#include "platform/render/OceanRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/water/WaterRegistration.h"
#include "render/GlTestContext.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using rendertest::GlTestContext;

constexpr int kW = 160, kH = 120;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    int Sum(int x, int yFromTop) const {
        const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * w + x) * 4];
        return p[0] + p[1] + p[2];
    }
    // The mean of r + g + b over a block centred on (x, y from the top).
    double Mean(int x, int y, int half = 3) const {
        double s = 0;
        int n = 0;
        for (int j = std::max(0, y - half); j <= std::min(h - 1, y + half); ++j) {
            for (int i = std::max(0, x - half); i <= std::min(w - 1, x + half); ++i) {
                s += Sum(i, j);
                ++n;
            }
        }
        return s / std::max(n, 1);
    }
};

void RegisterSkyTestAssets() {
    RegisterRenderComponents();
    RegisterWaterComponents();
    RegisterPhysicsComponents();
    RegisterPrimitiveMeshes();
    std::vector<std::string> errors;
    LoadMaterialsJson(Json::parse(R"({"materials": {
        "SkyTestSea": {"shader": "Lit", "_Color": [0.03, 0.2, 0.27, 1], "_ShallowColor": [0.1, 0.45, 0.47, 1],
                       "_Specular": 0.6},
        "SkyTestSky": {"shader": "Sky", "_SkyColor": [0.2, 0.4, 0.8, 1], "_HorizonColor": [0.75, 0.82, 0.9, 1],
                       "_GroundColor": [0.3, 0.35, 0.4, 1]}}})"),
                      "inline", errors);
    ASSERT_TRUE(errors.empty()) << enginetest::Join(errors);
}

// A world with the sky, a sun pitched `sunPitch` degrees (none when negative), optionally the
// sea (flat, or with `waveScale`), `extra` objects and the camera.
Json SkyScene(float sunPitch, bool sea, const Json& camera, const Json& extra = Json::array(), float waveScale = 0) {
    Json objects = Json::array();
    objects.push_back({{"name", "Settings"},
                       {"components",
                        {{{"type", "RenderSettings"}, {"skybox", "SkyTestSky"}, {"ambientLight", {0.4, 0.45, 0.5}}}}}});
    if (sunPitch >= 0) {
        objects.push_back({{"name", "Sun"},
                           {"rotation", {sunPitch, 0, 0}},
                           {"components", {{{"type", "Light"}, {"lightType", "Directional"}}}}});
    }
    if (sea) {
        objects.push_back({{"name", "Sea"},
                           {"components",
                            {{{"type", "Ocean"}, {"waveScale", waveScale}},
                             {{"type", "OceanRenderer"}, {"material", "SkyTestSea"}}}}});
    }
    for (const Json& o : extra) {
        objects.push_back(o);
    }
    objects.push_back(camera);
    return {{"objects", objects}};
}

Json Cam(Json position, Json rotation) {
    return {{"name", "Cam"},
            {"position", position},
            {"rotation", rotation},
            {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"farClipPlane", 2000}}}}};
}

struct GlWorld {
    GlTestContext ctx{kW, kH};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsService> physics;
    std::unique_ptr<GlRenderer> renderer;

    bool Start() {
        if (!ctx.ok()) {
            return false;
        }
        engine = std::make_unique<Engine>();
        physics = std::make_unique<PhysicsService>(engine.get());
        engine->input().SetScreenSize(kW, kH);
        renderer = std::make_unique<GlRenderer>(*engine);
        EXPECT_TRUE(renderer->ok());
        RegisterSkyTestAssets();
        return true;
    }
    Picture Draw(const Json& scene) {
        EXPECT_TRUE(engine->LoadSceneJson(scene, "SkyTest")) << engine->LastLoadError();
        engine->Frame(1.0 / 60);
        engine->Frame(1.0 / 60);
        Picture p;
        EXPECT_TRUE(renderer->ReadPixels(p.w, p.h, p.px));
        return p;
    }
};

TEST(SkyGl, TheSunsDiscIsBrightestWhereTheLightComesFrom) {
    GlWorld gl;
    if (!gl.Start()) {
        GTEST_SKIP() << gl.ctx.error();
    }
    // The sun 20 degrees up, ahead of a camera looking 15 degrees up toward it (the light
    // travels toward +z, so it comes from -z: the camera faces -z).
    const Picture p = gl.Draw(SkyScene(20, false, Cam({0, 2, 0}, {-15, 180, 0})));
    const Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    const Vec3 toSun = -GameObject::Find("Sun")->transform().forward();
    const Vec3 s = cam->WorldToScreenPoint(cam->transform().position() + toSun * 500);
    const int sx = static_cast<int>(s.x), sy = p.h - 1 - static_cast<int>(s.y);
    ASSERT_TRUE(sx > 5 && sx < p.w - 5 && sy > 5 && sy < p.h - 5) << "the sun is in view at " << sx << ", " << sy;
    // The disc saturates: where the brightest pixels are centred.
    int best = -1;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            best = std::max(best, p.Sum(x, y));
        }
    }
    double cx = 0, cy = 0;
    int n = 0;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            if (p.Sum(x, y) >= best - 6) {
                cx += x;
                cy += y;
                ++n;
            }
        }
    }
    cx /= n;
    cy /= n;
    EXPECT_LE(std::hypot(cx - sx, cy - sy), 2.5)
        << "expected the brightest pixels around the sun (" << sx << ", " << sy << "), got (" << cx << ", " << cy << ")";
    EXPECT_LT(n, 200) << "a disc, not the whole sky";
    EXPECT_GT(best, 700) << "the disc is near white";
    // The glow falls off away from the sun; the same sky without a sun has none.
    EXPECT_GT(p.Mean(sx, sy + 12, 2), p.Mean(sx + 60, sy + 12, 2) + 10);
    const Picture dark = gl.Draw(SkyScene(-1, false, Cam({0, 2, 0}, {-15, 180, 0})));
    EXPECT_LT(dark.Mean(sx, sy, 1), best - 200) << "no light, no disc";
}

TEST(SeaGl, TheWaterMirrorsMoreSkyAtAGrazingAngle) {
    GlWorld gl;
    if (!gl.Start()) {
        GTEST_SKIP() << gl.ctx.error();
    }
    // No sun: the water's brightness is the sky it mirrors over its own colour.
    const Picture down = gl.Draw(SkyScene(-1, true, Cam({0, 20, 0}, {90, 0, 0})));
    const Picture grazing = gl.Draw(SkyScene(-1, true, Cam({0, 1.5f, 0}, {4, 0, 0})));
    const double d = down.Mean(kW / 2, kH / 2, 8);
    // The water 15 m ahead, seen six degrees under the horizon.
    const Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    const Vec3 ahead = cam->WorldToScreenPoint({0, 0, 15});
    const int row = kH - 1 - static_cast<int>(ahead.y);
    ASSERT_GT(row, kH / 2) << "the water 15 m ahead is below the middle";
    const double g = grazing.Mean(kW / 2, row, 2);
    EXPECT_GT(g, d + 120) << "expected water seen at a grazing angle far brighter than from above: " << g
                          << " against " << d;
}

TEST(SeaGl, FoamRunsAlongASolidStandingInTheWater) {
    GlWorld gl;
    if (!gl.Start()) {
        GTEST_SKIP() << gl.ctx.error();
    }
    // Seen from straight above: a pile (a collider without a mesh, so the water shows where it
    // stands) 4 m square at the origin; the view spans 40 m.
    const Json pile = {{"name", "Pile"},
                       {"components", {{{"type", "BoxCollider"}, {"size", {4, 6, 4}}}}}};
    const Picture p = gl.Draw(SkyScene(50, true, Cam({0, 30, 0}, {90, 0, 0}), Json::array({pile})));
    const Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    auto at = [&](float x, float z) {
        const Vec3 s = cam->WorldToScreenPoint({x, 0, z});
        return p.Mean(static_cast<int>(s.x), p.h - 1 - static_cast<int>(s.y), 1);
    };
    const double edge = at(2.3f, 0), open = at(11, 0);
    EXPECT_GT(edge, open + 150) << "expected white foam at the pile's edge: " << edge << " against open water " << open;
    EXPECT_GT(at(0, -2.3f), at(0, -11) + 150) << "on every side";
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

} // namespace
