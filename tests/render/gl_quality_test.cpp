// What the quality settings change on a real GL context: the sun's shadows (and the materials
// that opt out of them), colour grading, anti-aliasing and the scaled scene target, on
// OpenGL 3.3 and OpenGL ES 3.0; and the presets each stored quality picks.
#include <gtest/gtest.h>

#include <set>

#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RendererSettings.h"
#include "platform/render/gl/GlRenderer.h"
#include "render/GlTestContext.h"

namespace {

using namespace platform;
using rendertest::GlTestContext;

// The renderer's settings are the device's, shared by every test: each test puts them back.
struct SettingsScope {
    // Copied when the scope is built, before the test touches anything. Tests declare the scope
    // ahead of the context, engine and renderer, so it is destroyed after them and the old
    // settings come back last.
    RendererSettings saved = RendererSettings::Active();
    ~SettingsScope() {
        // The whole struct goes back in one assignment, so a field added later is restored too.
        // The scene's settings are not saved, so they return to their defaults instead.
        RendererSettings::Active() = saved;
        RenderSettings::ResetToDefaults();
    }
};

struct Px {
    // Channels as ints from 0 to 255, so the difference of two can go negative without wrapping as
    // bytes would. Alpha is dropped.
    int r, g, b;
    // Brightness as one number, from 0 for black to 765 for white.
    int Sum() const { return r + g + b; }
};

// One frame read back: four bytes a pixel, top row first, so px holds w * h * 4 bytes.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Px At(int x, int yFromTop) const {
        // The cast widens the row before the multiplication. At(32, 32) in a picture 64 wide reads
        // from byte (32 * 64 + 32) * 4 = 8320. Both coordinates must lie inside the picture.
        const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel where a world point is seen by the main camera.
    Px AtWorld(Vec3 world) const {
        // Screen points count y from the bottom and the picture counts rows from the top, hence
        // the flip: at height 240, y 0 is row 239. The scene needs a main camera, and the point
        // must be in its view.
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), h - 1 - static_cast<int>(s.y));
    }
};

// Runs one engine frame with the settings in force at that moment, so a test changes them before
// calling. The read is checked with EXPECT because gtest's ASSERT macros need a function returning
// void.
Picture Draw(Engine& engine, GlRenderer& renderer) {
    engine.Frame(1.0 / 60);
    Picture p;
    EXPECT_TRUE(renderer.ReadPixels(p.w, p.h, p.px));
    return p;
}

// The colour goes into whichever property the chosen shader calls its main one. The returned
// pointer is the registered material itself, so flags set on it afterwards count for the scene as
// well.
std::shared_ptr<Material> Flat(const std::string& name, Color c, ShaderKind shader) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shader = shader;
    m->SetColor(Material::MainColorProperty(shader), c);
    // Scenes find the material by this name. The shadow cases register the same names again before
    // each load and count on the newest one being found.
    AssetRegistry<Material>::Global().Add(name, m);
    return m;
}

// A white floor seen from straight above, a box hovering 2 m over it and a sun slanting 60°
// down towards +z: the box's shadow lies on the floor about 1.2 m towards +z.
void LoadShadowScene(Engine& engine, bool floorReceives, bool boxCasts) {
    // Component types, meshes and materials are registered before the load, since the scene refers
    // to all of them by name.
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    auto floor = Flat("QualityFloor", {1, 1, 1, 1}, ShaderKind::Lit);
    floor->receiveShadows = floorReceives;
    auto box = Flat("QualityBox", {0.8f, 0.2f, 0.2f, 1}, ShaderKind::Lit);
    box->castShadows = boxCasts;
    // The ambient light keeps the shadow from being plain black, and the black background would
    // show up as a dark pixel if the floor were missing.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "ambientLight": [0.2, 0.2, 0.2]}]},
        {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
        {"name": "Floor", "scale": [20, 1, 20],
         "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": ["QualityFloor"]}]},
        {"name": "Box", "position": [0, 2, 0],
         "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["QualityBox"]}]},
        {"name": "Main", "tag": "MainCamera", "position": [0, 12, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]}]})");
    // A failed ASSERT leaves this helper only; the calling test carries on and draws whatever is
    // there.
    ASSERT_TRUE(engine.LoadSceneJson(scene, "ShadowTest")) << engine.LastLoadError();
}

const GlTestContext::Api kApis[] = {GlTestContext::Api::Gl33Core, GlTestContext::Api::Gles30};
const char* ApiName(GlTestContext::Api api) { return api == GlTestContext::Api::Gles30 ? "GLES 3.0" : "GL 3.3"; }

TEST(RenderQuality, TheSunsShadowFallsUnderACasterOnlyWhenShadowsAndBothMaterialsAllowIt) {
    struct Case {
        const char* what;
        bool shadows, floorReceives, boxCasts, dark;
    };
    // The shadow is expected in the one row where all three switches are on. Each other row turns
    // off a single switch, so a failure points at that switch.
    const Case cases[] = {
        {"shadows on", true, true, true, true},
        {"shadows off", false, true, true, false},
        {"the floor receives none", true, false, true, false},
        {"the box casts none", true, true, false, false},
    };
    // Each API gets its own context, engine and renderer, and the four cases share them, so a
    // change of settings has to take effect on a live renderer.
    for (GlTestContext::Api api : kApis) {
        SettingsScope scope;
        GlTestContext ctx(320, 240, api);
        if (!ctx.ok()) {
            GTEST_SKIP() << ctx.error();
        }
        Engine engine;
        // Must match the context's size, or the world points would be projected to the wrong
        // pixels of the picture.
        engine.input().SetScreenSize(320, 240);
        GlRenderer renderer(engine);
        ASSERT_TRUE(renderer.ok());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ApiName(api)) + ", " + c.what);
            // Starting from the preset again for each case keeps the previous case's shadows
            // switch from leaking in.
            RendererSettings::Active() = RendererSettings::ForQuality(2);
            RendererSettings::Active().shadows = c.shadows;
            LoadShadowScene(engine, c.floorReceives, c.boxCasts);
            const Picture p = Draw(engine, renderer);
            // The box spans 1.5 to 2.5 m in height and 0.5 m either side of z 0. Its shadow
            // therefore runs from -0.5 + 1.5 / tan 60° = 0.37 to 0.5 + 2.5 / tan 60° = 1.94, and
            // 1.3 is well inside. The camera at 12 m sees past the box from about z 0.63, so the
            // box does not hide this point.
            const Px shade = p.AtWorld({0, 0, 1.3f});
            // The shadow falls towards +z and is as wide as the box, so this point to the side and
            // towards -z stays in the sun.
            const Px open = p.AtWorld({3, 0, -3});
            EXPECT_GT(open.Sum(), 600) << "the open floor is lit: got " << open.Sum();
            if (c.dark) {
                // A fully white floor of 765 would need a shade below 382, far more than filtering
                // or rounding could explain.
                EXPECT_LT(shade.Sum(), open.Sum() / 2) << "expected the shadow under the box, got " << shade.Sum()
                                                       << " against " << open.Sum() << " in the open";
                // Shows that the shadow pass really drew something in this frame, so the dark
                // pixel is not put down to another cause.
                EXPECT_GT(renderer.ShadowDrawCallsLastFrame(), 0);
            } else {
                // The tolerance is on the sum, so it allows about 4 steps in each channel.
                EXPECT_NEAR(shade.Sum(), open.Sum(), 12) << "expected no shadow";
            }
        }
        EXPECT_EQ(enginetest::TakeProblemsText(), "");
    }
}

// A flat mid-grey-red on black through the scene's grading.
TEST(RenderQuality, GradingFromTheScenesSettings) {
    struct Case {
        const char* what;
        // Filled by position in the table: exposure, contrast, saturation, tint, tone mapping. A
        // change in the field order would silently change the cases.
        ColorGrade grade;
        Px want;
    };
    // In bytes this is 204, 102, 51, the row expected from the identity grade.
    const Color base{0.8f, 0.4f, 0.2f, 1};
    // Grey is the weighted brightness 0.2126 * 204 + 0.7152 * 102 + 0.0722 * 51 = 120. Contrast 2
    // follows (c - 0.5) * 2 + 0.5: 0.8 gives 1.1, clamped to 255; 0.4 gives 0.3, or 77; 0.2 gives
    // -0.1, clamped to 0.
    const Case cases[] = {
        {"identity leaves colours as they are", ColorGrade{}, {204, 102, 51}},
        {"exposure halves", ColorGrade{0.5f, 1, 1, {1, 1, 1, 1}, 0}, {102, 51, 26}},
        {"saturation 0 is grey", ColorGrade{1, 1, 0, {1, 1, 1, 1}, 0}, {120, 120, 120}},
        {"a blue night tint", ColorGrade{1, 1, 1, {0.5f, 0.5f, 1, 1}, 0}, {102, 51, 51}},
        {"contrast spreads around mid grey", ColorGrade{1, 2, 1, {1, 1, 1, 1}, 0}, {255, 77, 0}},
    };
    SettingsScope scope;
    GlTestContext ctx(64, 64);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(64, 64);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    // Unlit, so the colour that reaches the grading is the base colour itself, with no light mixed
    // in.
    Flat("QualityGradeFlat", base, ShaderKind::Unlit);
    // The box is scaled up to cover the middle of the view with one flat colour, so no edge comes
    // near the sampled pixel.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Box", "scale": [10, 10, 1],
         "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["QualityGradeFlat"]}]},
        {"name": "Main", "tag": "MainCamera", "position": [0, 0, -3],
         "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "GradeTest")) << engine.LastLoadError();
    for (const Case& c : cases) {
        // Set after the load and between frames, with no reload: the next frame has to pick it up.
        RenderSettings::Active().grade = c.grade;
        const Picture p = Draw(engine, renderer);
        const Px got = p.At(32, 32);
        // Three steps of slack cover rounding, such as 25.5 becoming 25 or 26.
        EXPECT_TRUE(std::abs(got.r - c.want.r) <= 3 && std::abs(got.g - c.want.g) <= 3 &&
                    std::abs(got.b - c.want.b) <= 3)
            << c.what << ": expected (" << c.want.r << ", " << c.want.g << ", " << c.want.b << ") got (" << got.r
            << ", " << got.g << ", " << got.b << ")";
    }
}

// The scene's grading comes from its data like its fog.
TEST(RenderQuality, ASceneSetsItsGradingInData) {
    SettingsScope scope;
    Engine engine;
    RegisterRenderComponents();
    Json scene = Json::parse(R"({"objects": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "exposure": 0.8, "contrast": 1.1,
                                              "saturation": 0.6, "colorTint": [0.9, 0.95, 1], "toneMapping": 0.5}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Storm")) << engine.LastLoadError();
    // No context or renderer is needed here, since the check ends at the values the component
    // wrote into the active settings.
    const ColorGrade& g = RenderSettings::Active().grade;
    EXPECT_FLOAT_EQ(g.exposure, 0.8f);
    EXPECT_FLOAT_EQ(g.contrast, 1.1f);
    EXPECT_FLOAT_EQ(g.saturation, 0.6f);
    // Green is 0.95 between 0.9 and 1, so a mix-up of the channels would show in this one value.
    EXPECT_FLOAT_EQ(g.tint.g, 0.95f);
    EXPECT_FLOAT_EQ(g.toneMapping, 0.5f);
}

// A red box turned 30° on blue: without anti-aliasing every pixel is one or the other; with
// multisampling or FXAA the slanted edges get blends. A half-scale scene still fills the screen.
TEST(RenderQuality, AntiAliasingBlendsEdgesAndAScaledSceneFillsTheScreen) {
    struct Case {
        const char* what;
        int msaa;
        bool fxaa;
        float scale;
        bool blends;
    };
    // At half scale the scene is drawn at 80x60 and stretched to 160x120, and the stretching alone
    // blends the edges, with both anti-aliasing methods off.
    const Case cases[] = {
        {"none", 0, false, 1, false},
        {"4x multisampling", 4, false, 1, true},
        {"FXAA", 0, true, 1, true},
        {"half scale", 0, false, 0.5f, true},
    };
    for (GlTestContext::Api api : kApis) {
        SettingsScope scope;
        GlTestContext ctx(160, 120, api);
        if (!ctx.ok()) {
            GTEST_SKIP() << ctx.error();
        }
        Engine engine;
        engine.input().SetScreenSize(160, 120);
        GlRenderer renderer(engine);
        ASSERT_TRUE(renderer.ok());
        RegisterRenderComponents();
        RegisterPrimitiveMeshes();
        // Red on blue share no channel, so a mixed pixel has a middling value in both red and
        // blue.
        Flat("QualityEdgeRed", {1, 0, 0, 1}, ShaderKind::Unlit);
        Json scene = Json::parse(R"({"objects": [
            {"name": "Box", "rotation": [0, 0, 30],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["QualityEdgeRed"]}]},
            {"name": "Main", "tag": "MainCamera", "position": [0, 0, -3],
             "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1]}]}]})");
        ASSERT_TRUE(engine.LoadSceneJson(scene, "EdgeTest")) << engine.LastLoadError();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ApiName(api)) + ", " + c.what);
            // Built from the defaults for each case, so the sample count or scale of the previous
            // one does not carry over.
            RendererSettings s;
            s.shadows = false;
            s.msaaSamples = c.msaa;
            s.fxaa = c.fxaa;
            s.resolutionScale = c.scale;
            RendererSettings::Active() = s;
            const Picture p = Draw(engine, renderer);
            int blended = 0;
            for (int y = 0; y < p.h; ++y) {
                for (int x = 0; x < p.w; ++x) {
                    const Px q = p.At(x, y);
                    // Pure red and pure blue each have a channel at 0 and fail the test. A
                    // quarter-covered pixel, about (64, 0, 191), counts.
                    blended += (q.r > 40 && q.r < 215 && q.b > 40 && q.b < 215) ? 1 : 0;
                }
            }
            if (c.blends) {
                EXPECT_GT(blended, 40) << "expected blended edge pixels, got " << blended;
            } else {
                EXPECT_EQ(blended, 0) << "expected hard edges";
            }
            EXPECT_GT(p.At(80, 60).r, 240) << "the box in the middle";
            // An 80x60 picture copied without stretching could not reach both this corner and the
            // opposite one checked next.
            EXPECT_GT(p.At(2, 2).b, 240) << "the background in the corner";
            EXPECT_GT(p.At(157, 117).b, 240) << "the far corner is drawn too";
        }
        EXPECT_EQ(enginetest::TakeProblemsText(), "");
    }
}

TEST(RenderQuality, EachStoredQualityPicksItsPreset) {
    struct Case {
        int quality;
        bool shadows;
        // Compared only where shadows are on; the 0 in the other rows is a filler.
        int mapSize;
        bool antiAliased;
        float seaDetail;
    };
    // The rows -3 and 7 lie outside the stored range and must behave as its ends, 0 and 2.
    const Case cases[] = {
        {-3, false, 0, false, 0.5f}, {0, false, 0, false, 0.5f}, {1, true, 1024, true, 1},
        {2, true, 2048, true, 1},    {7, true, 2048, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        const RendererSettings s = RendererSettings::ForQuality(c.quality);
        EXPECT_EQ(s.shadows, c.shadows);
        if (c.shadows) {
            EXPECT_EQ(s.shadowMapSize, c.mapSize);
        }
        // Either method will do, so a preset may switch between multisampling and FXAA without
        // breaking this test.
        EXPECT_EQ(s.msaaSamples > 1 || s.fxaa, c.antiAliased);
        EXPECT_FLOAT_EQ(s.seaDetail, c.seaDetail);
    }
    // High is softer and reaches further than medium.
    EXPECT_GT(RendererSettings::ForQuality(2).shadowSoftness, RendererSettings::ForQuality(1).shadowSoftness);
    EXPECT_GT(RendererSettings::ForQuality(2).shadowDistance, RendererSettings::ForQuality(1).shadowDistance);
}

} // namespace
