// The ocean's renderer: the grid it builds, how the frame plan counts and culls it, and on a
// real context (SDL's offscreen driver) that the water drawn is the water of WaveHeight,
// that it moves and grows with the storm, reaches the horizon and follows the camera.
#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/render/OceanRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/water/WaterRegistration.h"
#include "render/GlTestContext.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <utility>

namespace {

using namespace platform;
using rendertest::GlTestContext;

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const std::vector<uint8_t>& px, int w, int x, int yFromTop) {
    const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

void RegisterOceanTestAssets() {
    RegisterRenderComponents();
    RegisterWaterComponents();
    RegisterPrimitiveMeshes();
    std::vector<std::string> errors;
    LoadMaterialsJson(Json::parse(R"({"materials": {
        "OceanTestSea": {"shader": "Lit", "_Color": [0.03, 0.2, 0.27, 1], "_ShallowColor": [0.1, 0.45, 0.47, 1],
                         "_Specular": 0.6},
        "OceanTestSky": {"shader": "Sky", "_SkyColor": [0.2, 0.4, 0.9, 1], "_HorizonColor": [0.8, 0.85, 0.9, 1],
                         "_GroundColor": [1, 0, 1, 1]}}})"),
                      "inline", errors);
    ASSERT_TRUE(errors.empty()) << enginetest::Join(errors);
}

// The sea at height `level` with the default waves, a sun, the sky (whose colour below the
// horizon is magenta, so that sky showing under the water's edge is seen) and `camera`.
Json OceanScene(float scale, float level, const Json& camera, const std::string& debugView = "None") {
    Json objects = Json::array();
    objects.push_back(
        {{"name", "Settings"},
         {"components",
          {{{"type", "RenderSettings"}, {"skybox", "OceanTestSky"}, {"ambientLight", {0.35, 0.4, 0.45}}}}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", {40, 20, 0}},
                       {"components", {{{"type", "Light"}, {"lightType", "Directional"}}}}});
    objects.push_back(
        {{"name", "Sea"},
         {"position", {0, level, 0}},
         {"components",
          {{{"type", "Ocean"}, {"waveScale", scale}},
           {{"type", "OceanRenderer"}, {"material", "OceanTestSea"}, {"debugView", debugView}}}}});
    objects.push_back(camera);
    return {{"objects", objects}};
}

Json PerspectiveCamera(Json position, Json rotation, Json extra = Json::object()) {
    Json cam = {{"type", "Camera"}, {"fieldOfView", 60}, {"farClipPlane", 1000}};
    cam.update(extra);
    return {{"name", "Cam"}, {"position", position}, {"rotation", rotation}, {"components", {cam}}};
}

// --- the grid, on the CPU --------------------------------------------------------------------

TEST(OceanGrid, IsOneUnbrokenSurfaceFacingUpAndCoarserAway) {
    OceanGridLayout layout;
    layout.cellSize = 0.5f;
    layout.resolution = 64;
    layout.levels = 6;
    const Mesh mesh = BuildOceanGrid(layout);
    ASSERT_EQ(mesh.Validate(), "");
    const float reach = layout.Reach();
    EXPECT_FLOAT_EQ(reach, 512.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.extents.x, reach);
    EXPECT_FLOAT_EQ(mesh.bounds.extents.z, reach);

    // Every edge inside is shared by two triangles running it in opposite directions (no
    // cracks where a ring meets a finer one, no flipped triangles); only the outer border
    // has edges of one triangle.
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    const float h0 = layout.HalfExtent(0);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vec3 a = mesh.positions[i[0]], b = mesh.positions[i[1]], c = mesh.positions[i[2]];
        ASSERT_GT(Vec3::Cross(b - a, c - a).y, 1e-4f)
            << "triangle " << t / 3 << " faces down or is degenerate";
        float nearest = 1e9f, across = 0;
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = mesh.positions[i[k]], q = mesh.positions[i[(k + 1) % 3]];
            nearest = std::min(nearest, std::max(std::fabs(p.x), std::fabs(p.z)));
            across = std::max({across, std::fabs(p.x - q.x), std::fabs(p.z - q.z)});
            ++directed[{i[k], i[(k + 1) % 3]}];
        }
        // No coarser than the spacing the shader assumes there (it drops the waves such a
        // spacing cannot carry).
        EXPECT_LE(across, layout.cellSize * std::max(1.0f, 2 * nearest / h0) + 1e-4f) << "triangle " << t / 3;
    }
    int border = 0;
    for (const auto& [edge, n] : directed) {
        ASSERT_EQ(n, 1) << "an edge is run twice the same way";
        if (directed.count({edge.second, edge.first}) == 0) {
            const Vec3 p = mesh.positions[edge.first], q = mesh.positions[edge.second];
            const bool onBorder = (std::fabs(p.x) == reach && std::fabs(q.x) == reach) ||
                                  (std::fabs(p.z) == reach && std::fabs(q.z) == reach);
            ASSERT_TRUE(onBorder) << "a crack at (" << p.x << ", " << p.z << ") - (" << q.x << ", " << q.z
                                  << ")";
            ++border;
        }
    }
    EXPECT_EQ(border, 4 * 64) << "the outer ring's border, at its own spacing";

    // Half a metre under the camera, 16 m in the outer ring.
    float shortest = 1e9f, longest = 0;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]];
        const float len = std::max(std::fabs(a.x - b.x), std::fabs(a.z - b.z));
        const float ring = std::max(std::fabs(a.x), std::fabs(a.z));
        if (ring < 4) {
            shortest = std::min(shortest, len);
        } else if (ring > layout.HalfExtent(layout.levels - 2)) {
            longest = std::max(longest, len);
        }
    }
    EXPECT_FLOAT_EQ(shortest, 0.5f);
    EXPECT_FLOAT_EQ(longest, 16.0f);
    EXPECT_LT(mesh.VertexCount(), 30000u) << "a budget for small GPUs";
}

// --- the component, with the NullRenderer ------------------------------------------------------

TEST(OceanRenderer, FollowsTheOceanAndTheCamerasAndCountsLikeAnyMesh) {
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    NullRenderer renderer(engine);
    RegisterOceanTestAssets();
    Json scene = OceanScene(3, 1.5f, PerspectiveCamera({0, 10, 0}, {30, 0, 0}, {{"farClipPlane", 800}}));
    scene["objects"].push_back({{"name", "Up"},
                                {"position", {0, 10, 0}},
                                {"rotation", {-90, 0, 0}},
                                {"components",
                                 {{{"type", "Camera"},
                                   {"depth", 1},
                                   {"farClipPlane", 3000},
                                   {"rect", {{"x", 0.5}, {"width", 0.5}}}}}}});
    ASSERT_TRUE(engine.LoadSceneJson(scene, "OceanNull")) << engine.LastLoadError();
    engine.Frame(1.0 / 60);
    auto* sea = GameObject::Find("Sea")->GetComponent<OceanRenderer>();
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 3)
        << "two skies, and the ocean for the camera looking down only";
    EXPECT_GE(sea->layout().Reach(), 3000.0f) << "to the farthest far plane";
    EXPECT_LT(sea->layout().Reach(), 6000.0f);

    // The waves, their time, scale and level are the Ocean's, now.
    Camera* main = GameObject::Find("Cam")->GetComponent<Camera>();
    auto viewProjection = [&] { return main->projectionMatrix() * main->worldToCameraMatrix(); };
    OceanDrawParams p = sea->DrawParamsFor({0, 10, 0}, viewProjection());
    EXPECT_EQ(p.waves.count, DefaultWaveSet().count);
    EXPECT_FLOAT_EQ(p.scale, 3);
    EXPECT_FLOAT_EQ(p.origin.y, 1.5f);
    EXPECT_FLOAT_EQ(p.time, Ocean::WaveTime());
    GameObject::Find("Sea")->GetComponent<Ocean>()->waveScale = 5;
    engine.Frame(1.0 / 60);
    p = sea->DrawParamsFor({0, 10, 0}, viewProjection());
    EXPECT_FLOAT_EQ(p.scale, 5);
    EXPECT_FLOAT_EQ(p.time, static_cast<float>(engine.time().time));

    // Looking out to the horizon a camera needs the rings out to its far plane (not those
    // built for the other camera's); looking down, the few under it.
    const std::vector<uint32_t>& ends = sea->ringEnds();
    ASSERT_EQ(static_cast<int>(ends.size()), sea->layout().levels);
    EXPECT_EQ(ends.back(), sea->mesh->indices.size());
    int ring = 0;
    while (sea->layout().HalfExtent(ring) < 800) {
        ++ring;
    }
    EXPECT_EQ(p.indexCount, ends[ring]);
    main->transform().SetRotation(Quat::Euler(90, 0, 0));
    p = sea->DrawParamsFor({0, 10, 0}, viewProjection());
    EXPECT_EQ(p.indexCount, ends[0]) << "it sees 9 m around";

    // The grid's centre moves in whole steps under the camera: still while the camera moves
    // within a step, so the vertices stay on the water's points.
    const float step = sea->layout().SnapStep();
    EXPECT_GT(step, 0.0f);
    EXPECT_LE(step, sea->layout().HalfExtent(0) / 4);
    for (Vec3 cam : {Vec3{0.2f, 5, -0.3f}, Vec3{1000.7f, 40, -999.1f}, Vec3{-3.9f, 2, 7.4f}}) {
        const Vec3 o = sea->GridOrigin(cam);
        EXPECT_NEAR(std::remainder(o.x, step), 0, 1e-3f);
        EXPECT_NEAR(std::remainder(o.z, step), 0, 1e-3f);
        EXPECT_LE(std::fabs(o.x - cam.x), step / 2 + 1e-3f);
        EXPECT_LE(std::fabs(o.z - cam.z), step / 2 + 1e-3f);
    }
    const Vec3 a = sea->GridOrigin({0.1f, 3, 0.1f});
    EXPECT_EQ(sea->GridOrigin({0.1f + 0.4f * step, 3, 0.1f - 0.4f * step}), a);

    // Culling masks apply as to any renderer: a camera without the sea's layer draws only sky.
    main->cullingMask = ~1;
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 2);

    // A maximum distance caps the grid below the far planes.
    main->cullingMask = -1;
    sea->maxDistance = 300;
    engine.Frame(1.0 / 60);
    EXPECT_GE(sea->layout().Reach(), 300.0f);
    EXPECT_LT(sea->layout().Reach(), 600.0f);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

// The rings go out in runs shaded alike: together they are exactly the rings in view, and
// the waves whose slope a run takes from the vertices are long against every cell in it, so
// the shading between vertices is the water's. The waves drawn are the Ocean's whatever order
// they are given in (here shortest first).
TEST(OceanRenderer, ItsRunsOfRingsCoverTheViewAndLeaveShortWavesToThePixels) {
    Engine engine;
    engine.input().SetScreenSize(320, 180);
    NullRenderer renderer(engine);
    RegisterOceanTestAssets();
    ASSERT_TRUE(engine.LoadSceneJson(OceanScene(2, 0, PerspectiveCamera({0, 6, 0}, {8, 0, 0})), "OceanRuns"))
        << engine.LastLoadError();
    Ocean* ocean = GameObject::Find("Sea")->GetComponent<Ocean>();
    const WaveSet given = DefaultWaveSet();
    for (int i = 0; i < given.count; ++i) {
        ocean->waves.waves[i] = given.waves[given.count - 1 - i];
    }
    engine.Frame(1.0 / 60);
    auto* sea = GameObject::Find("Sea")->GetComponent<OceanRenderer>();
    Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    const OceanDrawParams p =
        sea->DrawParamsFor({0, 6, 0}, cam->projectionMatrix() * cam->worldToCameraMatrix());

    ASSERT_EQ(p.waves.count, given.count);
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{13.7f, 0, -4.2f}, Vec3{-250, 0, 610}}) {
        EXPECT_NEAR(WaveHeight(p.waves, at.x, at.z, p.time, p.scale),
                    WaveHeight(ocean->waves, at.x, at.z, p.time, p.scale), 1e-5f);
    }
    ASSERT_GT(p.partCount, 1) << "near rings carry every wave, far ones none";
    EXPECT_EQ(p.parts[0].vertexWaves, given.count);
    EXPECT_TRUE(p.parts[0].nearShore);
    EXPECT_EQ(p.parts[p.partCount - 1].vertexWaves, 0);

    uint32_t next = 0;
    for (int i = 0; i < p.partCount; ++i) {
        const OceanDrawParams::Part& part = p.parts[i];
        EXPECT_EQ(part.firstIndex, next) << "run " << i << " starts where the one before ends";
        next = part.firstIndex + part.indexCount;
        for (size_t ring = 0; ring < sea->ringEnds().size(); ++ring) {
            const uint32_t begin = ring == 0 ? 0 : sea->ringEnds()[ring - 1];
            if (begin < part.firstIndex || begin >= next) {
                continue;
            }
            const float cell = sea->layout().cellSize * std::ldexp(1.0f, static_cast<int>(ring));
            for (int w = 0; w < part.vertexWaves; ++w) {
                EXPECT_LE(p.waves.waves[w].k * cell, OceanRenderer::kMaxSmoothStep)
                    << "ring " << ring << ": expected wave " << w << " long against its " << cell << " m cells";
            }
            for (int w = part.vertexWaves; w < p.waves.count; ++w) {
                EXPECT_GT(p.waves.waves[w].k * cell, OceanRenderer::kMaxSmoothStep)
                    << "ring " << ring << " leaves wave " << w << " to the pixels, though its cells carry it";
            }
        }
    }
    EXPECT_EQ(next, p.indexCount);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

// Whatever a camera looks at, the rings it draws hold every triangle with a corner in its view
// (at the still level, or raised or lowered by the highest crest).
TEST(OceanRenderer, EveryTriangleInViewIsDrawn) {
    Engine engine;
    engine.input().SetScreenSize(320, 180);
    NullRenderer renderer(engine);
    RegisterOceanTestAssets();
    ASSERT_TRUE(
        engine.LoadSceneJson(OceanScene(5, 0.5f, PerspectiveCamera({0, 7, 0}, {0, 0, 0})), "OceanRings"));
    engine.Frame(1.0 / 60);
    auto* sea = GameObject::Find("Sea")->GetComponent<OceanRenderer>();
    Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    const Mesh& grid = *sea->mesh.get();
    const size_t triangles = grid.indices.size() / 3;
    // lean: it sees a small patch and should draw much less than the whole grid.
    struct View {
        Vec3 at;
        float pitch, yaw, fov;
        bool lean;
    };
    std::vector<View> views;
    for (float yaw = -160; yaw < 180; yaw += 90) {
        views.push_back({{1.7f, 7, -0.9f}, 10, yaw, 55, false});
        views.push_back({{503.1f, 2, 88.6f}, -5, yaw + 20, 90, false}); // among the storm's crests
    }
    views.push_back({{-40.2f, 25, 19.9f}, 35, 11, 30, false});
    views.push_back({{-40.2f, 25, 19.9f}, 70, 11, 30, true});
    views.push_back({{0, 40, 0}, 90, 0, 40, true});
    views.push_back({{3, 0.8f, 3}, 0, 180, 60, false});
    for (const View& v : views) {
        cam->transform().SetPosition(v.at);
        cam->transform().SetRotation(Quat::Euler(v.pitch, v.yaw, 0));
        cam->fieldOfView = v.fov;
        const Mat4 view = cam->worldToCameraMatrix(), vp = cam->projectionMatrix() * view;
        const OceanDrawParams p = sea->DrawParamsFor(v.at, vp);
        ASSERT_LE(p.indexCount, grid.indices.size());
        std::vector<char> drawn(triangles, 0);
        for (int r = 0; r < p.rangeCount; ++r) {
            ASSERT_LE(p.ranges[r].firstIndex + p.ranges[r].indexCount, p.indexCount);
            for (uint32_t t = p.ranges[r].firstIndex / 3; t < (p.ranges[r].firstIndex + p.ranges[r].indexCount) / 3; ++t) {
                drawn[t] = 1;
            }
        }
        std::vector<char> vertexInView(grid.positions.size(), 0);
        for (size_t i = 0; i < grid.positions.size(); ++i) {
            for (float dy : {-p.maxWaveHeight, 0.0f, p.maxWaveHeight}) {
                const Vec3 world{p.origin.x + grid.positions[i].x, p.origin.y + dy,
                                 p.origin.z + grid.positions[i].z};
                const Vec3 ndc = vp.MultiplyPoint(world);
                vertexInView[i] |= view.MultiplyPoint3x4(world).z > 0 && std::fabs(ndc.x) <= 1 &&
                                   std::fabs(ndc.y) <= 1 && std::fabs(ndc.z) <= 1;
            }
        }
        int seen = 0, missed = 0, drawnCount = 0;
        for (size_t t = 0; t < triangles; ++t) {
            const uint32_t* i = &grid.indices[t * 3];
            const bool inView = vertexInView[i[0]] || vertexInView[i[1]] || vertexInView[i[2]];
            seen += inView ? 1 : 0;
            missed += inView && !drawn[t] ? 1 : 0;
            drawnCount += drawn[t];
        }
        const std::string where = "looking from (" + std::to_string(v.at.x) + ", " + std::to_string(v.at.y) +
                                  ", " + std::to_string(v.at.z) + ") at pitch " + std::to_string(v.pitch) +
                                  ", yaw " + std::to_string(v.yaw);
        EXPECT_GT(seen, 0) << where;
        EXPECT_EQ(missed, 0) << where << ": " << missed << " of " << seen << " missing";
        if (v.lean) {
            EXPECT_LT(drawnCount, static_cast<int>(triangles) / 2)
                << where << ": draws much more than it sees";
        }
    }
}

// --- on the GPU ------------------------------------------------------------------------------

struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

Frame Read(GlRenderer& renderer) {
    Frame f;
    EXPECT_TRUE(renderer.ReadPixels(f.w, f.h, f.px));
    return f;
}

double MeanDifference(const Frame& a, const Frame& b) {
    double sum = 0;
    for (size_t i = 0; i < a.px.size(); i += 4) {
        sum += std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) +
               std::abs(a.px[i + 2] - b.px[i + 2]);
    }
    return sum / static_cast<double>(a.px.size() / 4);
}

// The largest gap between the height drawn (the debug view, an orthographic camera looking
// straight down from above (x, z)) and the level plus WaveHeight under each pixel checked.
float LargestHeightError(GlRenderer& renderer, Engine& engine, float x, float z) {
    GameObject::Find("Cam")->transform().SetPosition({x, 30, z});
    engine.Frame(1.0 / 60);
    const Frame f = Read(renderer);
    Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    const Ocean* ocean = GameObject::Find("Sea")->GetComponent<Ocean>();
    const float level = GameObject::Find("Sea")->transform().position().y;
    float worst = 0;
    int checked = 0, dry = 0;
    for (int row = 2; row < f.h; row += 7) {
        for (int col = 2; col < f.w; col += 7) {
            const Rgb c = PixelAt(f.px, f.w, col, row);
            if (c.b != 255) {
                ++dry;
                continue;
            }
            const Vec3 at = cam->ScreenToWorldPoint({col + 0.5f, f.h - 1 - row + 0.5f, 30});
            const float want =
                level + WaveHeight(ocean->waves, at.x, at.z, Ocean::WaveTime(), ocean->waveScale);
            const float got =
                OceanRenderer::DecodeDebugHeight(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g));
            worst = std::max(worst, std::fabs(got - want));
            ++checked;
        }
    }
    std::cout << "[ocean] largest height error " << worst << " m\n";
    EXPECT_EQ(dry, 0) << "pixels without water";
    EXPECT_GT(checked, 150);
    return worst;
}

void ExpectDrawnHeightIsWaveHeight(GlTestContext::Api api) {
    GlTestContext ctx(96, 96, api);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(96, 96);
    TakeLoggedProblems();
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok()) << enginetest::TakeProblemsText();
    EXPECT_EQ(enginetest::TakeProblemsText(), "") << "the ocean's shaders compile";
    RegisterOceanTestAssets();
    Json cam = PerspectiveCamera({0, 30, 0}, {90, 0, 0},
                                 {{"orthographic", true},
                                  {"orthographicSize", 6},
                                  {"farClipPlane", 100},
                                  {"clearFlags", "SolidColor"},
                                  {"backgroundColor", {0, 0, 0}}});
    ASSERT_TRUE(engine.LoadSceneJson(OceanScene(5, 0.7f, cam, "Height"), "OceanHeight"))
        << engine.LastLoadError();
    engine.Frame(1.0 / 60);
    // Storm waves (±1.8 m), at two times, under the origin and under a camera 1.4 km away.
    const float tolerance = 0.03f;
    EXPECT_LT(LargestHeightError(renderer, engine, 0.3f, -0.2f), tolerance);
    EXPECT_LT(LargestHeightError(renderer, engine, 1003.1f, -998.6f), tolerance);
    for (int i = 0; i < 40; ++i) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_LT(LargestHeightError(renderer, engine, 1003.1f, -998.6f), tolerance);
    EXPECT_LT(LargestHeightError(renderer, engine, -7.7f, 12.9f), tolerance);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 1);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(OceanGl, TheDrawnHeightIsWaveHeight) {
    ExpectDrawnHeightIsWaveHeight(GlTestContext::Api::Gl33Core);
}

TEST(OceanGl, TheDrawnHeightIsWaveHeightOnOpenGlEs30) {
    ExpectDrawnHeightIsWaveHeight(GlTestContext::Api::Gles30);
}

// Two pictures of the same sea from a fixed camera, `frames` frames apart.
std::pair<Frame, Frame> TwoMoments(float scale, int frames) {
    Engine engine;
    engine.input().SetScreenSize(160, 120);
    GlRenderer renderer(engine);
    EXPECT_TRUE(renderer.ok());
    RegisterOceanTestAssets();
    EXPECT_TRUE(engine.LoadSceneJson(OceanScene(scale, 0, PerspectiveCamera({0, 6, -10}, {20, 0, 0})),
                                     "OceanMoments"));
    engine.Frame(1.0 / 60);
    Frame first = Read(renderer);
    for (int i = 0; i < frames; ++i) {
        engine.Frame(1.0 / 60);
    }
    return {first, Read(renderer)};
}

TEST(OceanGl, StormWavesChangeThePictureMoreThanCalmOnes) {
    GlTestContext ctx(160, 120);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    TakeLoggedProblems();
    // A fifteenth of a second: short enough that the change grows with the waves' slopes
    // rather than with how far they have run.
    const auto [calmA, calmB] = TwoMoments(1, 4);
    const auto [stormA, stormB] = TwoMoments(5, 4);
    const double calm = MeanDifference(calmA, calmB), storm = MeanDifference(stormA, stormB);
    std::cout << "[ocean] mean change per pixel over 4 frames: calm " << calm << ", storm " << storm << "\n";
    EXPECT_GT(calm, 1.0) << "the waves move at scale 1 too";
    EXPECT_GT(storm, 1.3 * calm);
    EXPECT_GT(MeanDifference(calmA, stormA), 5.0) << "at the same moment the storm sea looks different";
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(OceanGl, TheWaterReachesTheHorizonUnderTheSky) {
    GlTestContext ctx(160, 120);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(160, 120);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterOceanTestAssets();
    // Looking level from 4 m: the horizon is the middle row.
    ASSERT_TRUE(
        engine.LoadSceneJson(OceanScene(1, 0, PerspectiveCamera({0, 4, 0}, {0, 0, 0})), "OceanHorizon"));
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 2) << "the ocean and the sky";
    const Frame f = Read(renderer);
    const Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    const Rgb zenith{51, 102, 230}, horizon{204, 217, 230};
    for (int col : {20, 80, 140}) {
        for (int row = 0; row < f.h; ++row) {
            const Rgb c = PixelAt(f.px, f.w, col, row);
            const float up = cam->ScreenPointToRay(Vec2{col + 0.5f, f.h - 1 - row + 0.5f}).direction.y;
            if (up > 0.02f) {
                // The sky's own gradient: the water never rises into it.
                const float s = std::sqrt(up);
                const Rgb want{static_cast<int>(horizon.r + (zenith.r - horizon.r) * s),
                               static_cast<int>(horizon.g + (zenith.g - horizon.g) * s),
                               static_cast<int>(horizon.b + (zenith.b - horizon.b) * s)};
                EXPECT_NEAR(c.r, want.r, 6) << "sky at (" << col << ", " << row << ")";
                EXPECT_NEAR(c.b, want.b, 6) << "sky at (" << col << ", " << row << ")";
            } else if (up < -0.02f) {
                // Water all the way out: the sky's magenta below the horizon never shows.
                EXPECT_FALSE(c.r > 150 && c.g < 100)
                    << "sky under the water's edge at (" << col << ", " << row << ")";
                if (up < -0.25f) {
                    // Near, seen from above: the deep blue-green of the sea, darker than the sky.
                    EXPECT_GT(c.g, c.r + 20) << "at (" << col << ", " << row << ")";
                    EXPECT_GT(c.b, c.r + 20) << "at (" << col << ", " << row << ")";
                    EXPECT_LT(c.r + c.g + c.b, 400) << "at (" << col << ", " << row << ")";
                }
            }
        }
    }
}

TEST(OceanGl, TheWaterFollowsTheCameraFarFromTheOrigin) {
    GlTestContext ctx(120, 90);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(120, 90);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterOceanTestAssets();
    // A magenta clear, no sky: whatever the water leaves uncovered shows.
    Json cam = PerspectiveCamera(
        {0, 8, 0}, {50, 30, 0},
        {{"clearFlags", "SolidColor"}, {"backgroundColor", {1, 0, 1}}, {"farClipPlane", 400}});
    ASSERT_TRUE(engine.LoadSceneJson(OceanScene(2, 0, cam), "OceanFollow")) << engine.LastLoadError();
    for (Vec3 at : {Vec3{0, 8, 0}, Vec3{1500, 8, -1200}, Vec3{-20000, 30, 4000}}) {
        GameObject::Find("Cam")->transform().SetPosition(at);
        engine.Frame(1.0 / 60);
        EXPECT_EQ(renderer.DrawCallsLastFrame(), 1);
        const Frame f = Read(renderer);
        int uncovered = 0;
        for (int row = f.h / 3; row < f.h; ++row) {
            for (int col = 0; col < f.w; ++col) {
                const Rgb c = PixelAt(f.px, f.w, col, row);
                uncovered += (c.r > 200 && c.g < 60 && c.b > 200) ? 1 : 0;
            }
        }
        EXPECT_EQ(uncovered, 0) << "with the camera at (" << at.x << ", " << at.z << ")";
    }
}

} // namespace
