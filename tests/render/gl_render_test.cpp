// The GL backend on a real context (SDL's offscreen driver: EGL with Mesa's llvmpipe here):
// two cameras into their viewports, the overlay and its textures, the shader fallback, the
// same on OpenGL ES 3.0, and the cost of a test scene at 1280x720.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/host/Screenshot.h"
#include "platform/log/Log.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/gl/GlRenderer.h"
#include "render/GlTestContext.h"

namespace {

using namespace platform;
using rendertest::GlTestContext;

// Channels as ints, so Near can subtract them without wrapping. Alpha is carried along but not
// compared.
struct Rgba {
    int r, g, b, a;
};

// Takes four bytes a pixel with the top row first, as ReadPixels delivers them. The width must be
// that of the picture, and x and the row must lie inside it, since nothing is checked here.
Rgba PixelAt(const std::vector<uint8_t>& px, int w, int x, int yFromTop) {
    const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult Near(Rgba got, Rgba want, const char* where) {
    // Eight steps a channel leave room for rounding and small driver differences: half of 255 may
    // come back as 127 or 128. Alpha is left out of the comparison.
    const int tol = 8;
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol) {
        return ::testing::AssertionSuccess();
    }
    // Returning a result instead of a bool lets EXPECT_TRUE print the place and both colours when
    // a pixel is wrong.
    return ::testing::AssertionFailure() << where << ": got (" << got.r << ", " << got.g << ", " << got.b
                                         << "), expected (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// Unlit by default, so a test can expect exactly the given colour on screen. The caller shares the
// registered material and can change it between frames.
std::shared_ptr<Material> Flat(const std::string& name, Color c, ShaderKind shader = ShaderKind::Unlit) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shader = shader;
    m->SetColor(Material::MainColorProperty(shader), c);
    AssetRegistry<Material>::Global().Add(name, m);
    return m;
}

// The scene of the brief: a red box before a camera clearing to blue, and a second camera in
// the top-right corner clearing to green.
void BuildTwoCameraScene(Engine& engine) {
    // The loader resolves component types, meshes and materials by name, so all three are
    // registered before the scene is loaded.
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    Flat("GlTestRed", {1, 0, 0, 1});
    // The second camera stands 100 m above the box and sees nothing, so its viewport shows its
    // clear colour alone. Its higher depth makes it draw after the main camera, over that camera's
    // picture.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["GlTestRed"]}]},
        {"name": "Main", "tag": "MainCamera", "position": [0, 0, -3],
         "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1]}]},
        {"name": "Corner", "position": [0, 100, 0],
         "components": [{"type": "Camera", "depth": 1, "clearFlags": "SolidColor", "backgroundColor": [0, 1, 0],
                         "rect": {"x": 0.75, "y": 0.75, "width": 0.25, "height": 0.25}}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "GlTest")) << engine.LastLoadError();
}

// The corner viewport starts at x 0.75 * 320 = 240 and covers the top 0.25 * 240 = 60 rows. The
// samples at (245, 58), (235, 15) and (300, 65) sit a few pixels to either side of those edges, so
// a shifted or upside-down viewport fails.
void ExpectTwoCameraPicture(GlRenderer& renderer) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    // Checked before any pixel is read, because PixelAt indexes the buffer without a check of its
    // own.
    ASSERT_EQ(px.size(), 320u * 240u * 4u);
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {255, 0, 0, 255}, "centre"));
    EXPECT_TRUE(Near(PixelAt(px, w, 300, 15), {0, 255, 0, 255}, "top-right corner"));
    EXPECT_TRUE(Near(PixelAt(px, w, 245, 58), {0, 255, 0, 255}, "inside the corner viewport's edge"));
    EXPECT_TRUE(Near(PixelAt(px, w, 235, 15), {0, 0, 255, 255}, "left of the corner viewport"));
    EXPECT_TRUE(Near(PixelAt(px, w, 300, 65), {0, 0, 255, 255}, "below the corner viewport"));
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 10), {0, 0, 255, 255}, "top left"));
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 230), {0, 0, 255, 255}, "bottom left"));
    EXPECT_TRUE(Near(PixelAt(px, w, 300, 230), {0, 0, 255, 255}, "bottom right"));
}

TEST(RenderGl, TwoCamerasDrawIntoTheirViewports) {
    GlTestContext ctx(320, 240);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    // The engine's screen size has to agree with the context's, since the viewports and the
    // picture's size are both checked in pixels.
    engine.input().SetScreenSize(320, 240);
    GlRenderer renderer(engine);
    // Shader and setup errors go to the log, so the log is printed if the renderer did not come
    // up.
    ASSERT_TRUE(renderer.ok()) << enginetest::TakeProblemsText();
    EXPECT_FALSE(renderer.IsGles());
    std::cout << "[context] " << renderer.ContextDescription() << "\n";
    BuildTwoCameraScene(engine);
    // Empties the log, so the check at the end sees only what the frame itself reports.
    TakeLoggedProblems();
    engine.Frame(1.0 / 60);
    // The corner camera has no box in view and must add no call of its own, so this also checks
    // that objects out of view are left out.
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 1) << "one box; clears are not draw calls";
    ExpectTwoCameraPicture(renderer);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(RenderGl, TheSameShadersRunOnOpenGlEs30) {
    GlTestContext ctx(320, 240, GlTestContext::Api::Gles30);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    // Emptied before the renderer is built, so the check after it holds only messages from
    // building the renderer and its shaders.
    TakeLoggedProblems();
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok()) << enginetest::TakeProblemsText();
    // Without this a driver that handed back a desktop context would let the test pass without
    // trying ES at all.
    EXPECT_TRUE(renderer.IsGles()) << renderer.ContextDescription();
    std::cout << "[context] " << renderer.ContextDescription() << "\n";
    EXPECT_EQ(enginetest::TakeProblemsText(), "") << "every shader compiles as GLSL ES 3.00";
    BuildTwoCameraScene(engine);
    engine.Frame(1.0 / 60);
    // The same expectations as on desktop GL, so the two APIs must agree pixel for pixel within
    // the tolerance.
    ExpectTwoCameraPicture(renderer);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(RenderGl, ABrokenShaderIsLoggedAndTheFallbackDraws) {
    GlTestContext ctx(320, 240);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    TakeLoggedProblems();
    GlRendererOptions options;
    // Replaces the source of one fragment shader by text no GLSL compiler accepts; the other
    // shaders keep their own.
    options.fragmentOverrides["unlit"] = "this is not GLSL;\n";
    GlRenderer renderer(engine, options);
    // One broken shader must not take the renderer down: it still reports itself usable and draws
    // with a replacement.
    ASSERT_TRUE(renderer.ok());
    // Taking the text also empties the log, so it is kept in a variable for the three searches
    // that follow.
    const std::string log = enginetest::TakeProblemsText();
    EXPECT_NE(log.find("shader of \"unlit\" does not compile"), std::string::npos) << log;
    EXPECT_NE(log.find("Info log:\n"), std::string::npos) << log;
    // The wording is the driver's, so this line ties the test to Mesa; another driver may phrase
    // the same error differently.
    EXPECT_NE(log.find("syntax error"), std::string::npos) << "Mesa's own message is in the log:\n" << log;
    BuildTwoCameraScene(engine);
    engine.Frame(1.0 / 60);
    ExpectTwoCameraPicture(renderer); // the fallback draws the instance colour: still red
}

TEST(RenderGl, BackFacesAreCulledAndDoubleSidedMaterialsShowBoth) {
    GlTestContext ctx(320, 240);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    // Kept so the material can be switched to double-sided later in the test, while the scene is
    // using it.
    auto white = Flat("GlTestWhite", {1, 1, 1, 1});
    // A plane facing up, seen from above and from below.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Floor", "scale": [10, 1, 10],
         "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": ["GlTestWhite"]}]},
        {"name": "Cam", "position": [0, 5, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Faces")) << engine.LastLoadError();
    int w, h;
    std::vector<uint8_t> px;
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {255, 255, 255, 255}, "front face from above"));

    // Moves the same camera to the other side of the floor and turns it to look straight up, so
    // the plane's back is in the middle of the view.
    Transform& cam = GameObject::Find("Cam")->transform();
    cam.SetPosition({0, -5, 0});
    cam.SetRotation(Quat::Euler(-90, 0, 0));
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // Black is the clear colour, so it means nothing was drawn there. A back face that was merely
    // shaded would still be white, as the material is unlit.
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {0, 0, 0, 255}, "back face from below: culled"));

    // Changed on the live material with no reload: the culling state has to be read again when the
    // next frame is drawn.
    white->doubleSided = true;
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {255, 255, 255, 255}, "double-sided from below"));
}

// Writes the frame as a PNG when TIDEWAY_RENDER_SNAPSHOT_DIR is set, to look at.
void MaybeSnapshot(GlRenderer& renderer, const std::string& name) {
    // An ordinary run has the variable unset and stops here, without reading the pixels back.
    const char* dir = std::getenv("TIDEWAY_RENDER_SNAPSHOT_DIR");
    if (!dir) {
        return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> px, bottomUp;
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // ReadPixels gives the top row first and the PNG writer wants the bottom row first, so the
    // rows are copied in reverse. At height 480 the first one copied is row 479.
    for (int y = h - 1; y >= 0; --y) {
        bottomUp.insert(bottomUp.end(), px.begin() + static_cast<size_t>(y) * w * 4,
                        px.begin() + static_cast<size_t>(y + 1) * w * 4);
    }
    std::string error;
    // A picture that cannot be written fails the test, with the writer's own message, but does not
    // stop it.
    EXPECT_TRUE(WritePngFromBottomUpRgba(std::string(dir) + "/" + name + ".png", w, h, bottomUp, error)) << error;
}

TEST(RenderGl, EveryPrimitiveIsDrawnLitWhereItStands) {
    GlTestContext ctx(480, 480);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(480, 480);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    Flat("GlTestClay", {0.9f, 0.8f, 0.7f, 1}, ShaderKind::Lit);
    // Each name serves as mesh name and object name, and its place in the list sets its place in
    // the grid.
    const char* names[9] = {"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Torus", "Star", "Coin"};
    Json objects = Json::array();
    // In these nested braces a pair that starts with a string becomes a key and its value. The
    // components need one more level, because they are a list of objects even when there is one.
    objects.push_back({{"name", "Sun"}, {"rotation", {30, 30, 0}},
                       {"components", {{{"type", "Light"}, {"lightType", "Directional"}}}}});
    objects.push_back({{"name", "Cam"}, {"position", {0, 0, -6}},
                       {"components", {{{"type", "Camera"}, {"clearFlags", "SolidColor"}, {"backgroundColor", {0, 0, 0}}}}}});
    for (int i = 0; i < 9; ++i) {
        // The plane faces up, so it would be seen edge-on. Turned -90° about x it faces the camera
        // on the -z side.
        Json rotation = std::string(names[i]) == "Plane" ? Json{-90, 0, 0} : Json{0, 0, 0};
        // Column i % 3 and row i / 3, centred on the view with the first row on top. The Box at 0
        // stands at (-1.6, 1.6), the Plane at 5 at (1.6, 0) and the Coin at 8 at (1.6, -1.6).
        objects.push_back({{"name", names[i]}, {"position", {(i % 3 - 1) * 1.6, (1 - i / 3) * 1.6, 0}}, {"rotation", rotation},
                           {"components", {{{"type", "MeshRenderer"}, {"mesh", names[i]}, {"materials", {"GlTestClay"}}}}}});
    }
    ASSERT_TRUE(engine.LoadSceneJson({{"objects", objects}}, "Gallery")) << engine.LastLoadError();
    TakeLoggedProblems();
    engine.Frame(1.0 / 60);
    // All nine share a material but no two share a mesh, so none can be batched together.
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 9);
    int w, h;
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    Camera* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    for (const char* n : names) {
        Vec3 at = GameObject::Find(n)->transform().position();
        if (std::string(n) == "Torus") {
            at.x += 0.35f; // the tube, not the hole
        }
        Vec3 sp = cam->WorldToScreenPoint(at);
        // Each shape is sampled where the camera projects its position, with y flipped from
        // bottom-up to the picture's top-down rows. A shape that is missing leaves the black
        // background here.
        Rgba c = PixelAt(px, w, static_cast<int>(sp.x), h - 1 - static_cast<int>(sp.y));
        // The light material reaches about 612 of 765 when fully lit. The limit of 150 passes
        // slanted faces and still rejects the background's 0.
        EXPECT_GT(c.r + c.g + c.b, 150) << n << " at (" << sp.x << ", " << sp.y << ") is dark or missing: (" << c.r
                                        << ", " << c.g << ", " << c.b << ")";
    }
    MaybeSnapshot(renderer, "primitives");
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST(RenderGl, TexturedMaterialsShowTheirImageUpright) {
    GlTestContext ctx(320, 240);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    // Top row red, bottom row green (rows are stored top first).
    auto tex = std::make_shared<Texture2D>();
    tex->width = 1;
    tex->height = 2;
    // Nearest sampling keeps the two rows apart. Linear filtering would blend red into green
    // around the middle of the face and could tint the samples.
    tex->filterLinear = false;
    tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255};
    // Registered before the material is loaded, because the material names its texture.
    AssetRegistry<Texture2D>::Global().Add("GlTestStripes", tex);
    std::vector<std::string> errors;
    // The return value is the number of materials loaded, so 1 means the entry was accepted.
    ASSERT_EQ(LoadMaterialsJson(Json::parse(R"({"materials": {"GlTestTextured": {"shader": "Unlit",
        "texture": "GlTestStripes"}}})"), "inline", errors), 1);
    Json scene = Json::parse(R"({"objects": [
        {"name": "Box", "scale": [2, 2, 2],
         "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["GlTestTextured"]}]},
        {"name": "Main", "position": [0, 0, -4],
         "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Textured")) << engine.LastLoadError();
    engine.Frame(1.0 / 60);
    int w, h;
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // The face is centred on row 120, so rows 100 and 140 fall in its upper and lower half. An
    // image drawn upside down would swap the two colours.
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 100), {255, 0, 0, 255}, "upper half of the face"));
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 140), {0, 255, 0, 255}, "lower half of the face"));
    EXPECT_EQ(renderer.CachedTextureCount(), 1);
}

// A producer that adds one square to the overlay. The fields are public so a test can change them
// between frames. The renderer is given a plain pointer to it, so an object has to be removed from
// the renderer before it dies.
class Overlay : public OverlayProducer {
public:
    // Borrowed: whoever owns the texture must keep it alive for as long as this producer is
    // registered. Null draws the square in its plain colour.
    const Texture2D* texture = nullptr;
    int order = 0;
    Color color = Color::White();
    // The bottom left corner and the side length in pixels, with y counted upwards from the bottom
    // of the screen.
    float x0 = 0, y0 = 0, size = 40;
    // Left at its default the square is drawn whole.
    ClipRect clip;
    void BuildOverlay(DrawList2D& list, int, int) override {
        // Counter-clockwise from the bottom left, in step with the texture coordinates below; the
        // two lists must keep the same order.
        Vec2 c[4] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
        // v runs downwards through the stored rows: the bottom corners get v 1, the last row, and
        // the top corners v 0, the first. That keeps the image upright although the screen's y
        // goes up.
        Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        list.AddQuad(texture, c, uv, color, clip);
    }
    // Lower values are drawn first, so a higher one ends up on top.
    int OverlayOrder() const override { return order; }
};

TEST(RenderGl, TheOverlayDrawsOnTopWithTexturesUploadedAndFreed) {
    GlTestContext ctx(320, 240);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    BuildTwoCameraScene(engine);

    // A 2x2 texture: top row white, bottom row yellow (rows are stored top first).
    auto tex = std::make_unique<Texture2D>();
    tex->width = 2;
    tex->height = 2;
    tex->filterLinear = false;
    tex->rgba = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255};
    Overlay textured; // bottom left, 40 px
    // The overlay keeps a raw pointer while the unique_ptr above stays the owner, which lets the
    // test destroy the texture at a chosen moment.
    textured.texture = tex.get();
    Overlay plain; // drawn after (higher order), half transparent black over the middle of the textured one
    plain.order = 1;
    plain.color = {0, 0, 0, 0.5f};
    // The square covers x 20 to 60 and y 100 to 140, where the main camera has left its blue clear
    // colour for the half-transparent black to darken.
    plain.x0 = 20;
    plain.y0 = 100;
    Overlay clipped; // clipped to its left half
    clipped.order = 2;
    clipped.color = {1, 0, 1, 1};
    clipped.x0 = 200;
    clipped.y0 = 0;
    // Left, bottom, width and height: of the square from x 200 to 240 the part up to 220 stays.
    // The samples at x 210 and 230 lie on either side of the cut.
    clipped.clip = {200, 0, 20, 40};
    // Added with the highest order first, so the drawing order has to come from OverlayOrder and
    // not from the order of these calls.
    renderer.AddOverlayProducer(&clipped);
    renderer.AddOverlayProducer(&plain);
    renderer.AddOverlayProducer(&textured);
    engine.Frame(1.0 / 60);
    // The box, then one batch for each square, since they differ in texture or clip and cannot be
    // joined.
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 1 + 3);
    EXPECT_EQ(renderer.CachedTextureCount(), 1);

    int w, h;
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // Screen y from the bottom → rows from the top: row = 239 - y.
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 239 - 30), {255, 255, 255, 255}, "texture's top row"));
    // The textured square covers y 0 to 40, so y 30 lies in the image's upper row and y 10 in its
    // lower one. In the picture these are rows 209 and 229.
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 239 - 10), {255, 255, 0, 255}, "texture's bottom row"));
    // Half of the blue 255 is left under black at alpha 0.5: 127.5, so about 128.
    EXPECT_TRUE(Near(PixelAt(px, w, 40, 239 - 120), {0, 0, 128, 255}, "half black over the blue"));
    EXPECT_TRUE(Near(PixelAt(px, w, 210, 239 - 20), {255, 0, 255, 255}, "inside the clip"));
    EXPECT_TRUE(Near(PixelAt(px, w, 230, 239 - 20), {0, 0, 255, 255}, "clipped away"));

    // New pixels and a new version: uploaded again.
    for (size_t i = 0; i < tex->rgba.size(); i += 4) {
        // White and yellow both become cyan, a colour neither row had before. Every fourth byte,
        // the alpha, stays at 255.
        tex->rgba[i] = 0;
        tex->rgba[i + 1] = 255;
        tex->rgba[i + 2] = 255;
    }
    // The object and its size are the same as before, so the raised version is the sign that its
    // pixels have changed.
    ++tex->version;
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 239 - 30), {0, 255, 255, 255}, "re-uploaded texture"));
    // Still one entry: the new pixels take the place of the old upload and do not add a second
    // one.
    EXPECT_EQ(renderer.CachedTextureCount(), 1);

    // The texture goes: its GL texture is freed on the next frame.
    renderer.RemoveOverlayProducer(&textured);
    // The producer is removed first, because it still holds the raw pointer and would hand a dead
    // texture to the next frame.
    tex.reset();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.CachedTextureCount(), 0);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 1 + 2);
    // The overlays were declared after the renderer and are destroyed before it, so they are taken
    // out while they still exist.
    renderer.RemoveOverlayProducer(&plain);
    renderer.RemoveOverlayProducer(&clipped);
}

TEST(RenderGl, LitMeshesSkyFogAndMeshUpdates) {
    GlTestContext ctx(320, 240);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(320, 240);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    Flat("GlTestWhiteLit", {1, 1, 1, 1}, ShaderKind::Lit);
    auto sky = Flat("GlTestSky", {1, 1, 1, 1}, ShaderKind::Sky);
    // All three sky colours are the same blue, so the expected value does not depend on where in
    // the sky a pixel is sampled.
    sky->SetColor("_SkyColor", {0, 0, 1, 1});
    sky->SetColor("_HorizonColor", {0, 0, 1, 1});
    sky->SetColor("_GroundColor", {0, 0, 1, 1});
    // With no ambient light a face turned away from the sun is exactly black. The camera sets no
    // clear flags, so the skybox fills its background.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "skybox": "GlTestSky",
                                              "ambientLight": [0, 0, 0]}]},
        {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
        {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["GlTestWhiteLit"]}]},
        {"name": "Main", "position": [0, 0, -3], "components": [{"type": "Camera"}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Lit")) << engine.LastLoadError();
    TakeLoggedProblems();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.DrawCallsLastFrame(), 2) << "box and sky";
    int w, h;
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // The sun shines along +z, straight onto the face the camera sees; the sky is blue.
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {255, 255, 255, 255}, "lit face"));
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 10), {0, 0, 255, 255}, "sky"));

    // The sun from the side: the face goes dark (no ambient).
    GameObject::Find("Sun")->transform().SetRotation(Quat::Euler(0, 90, 0));
    // The sky tinted to half.
    RenderSettings::Active().skyboxMaterial()->SetColor("_Tint", {0.5f, 0.5f, 0.5f, 1});
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // At 90° the sun shines along +x, parallel to the face the camera sees, so the face gets no
    // direct light at all.
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {0, 0, 0, 255}, "unlit face"));
    EXPECT_TRUE(Near(PixelAt(px, w, 10, 10), {0, 0, 128, 255}, "tinted sky"));

    // Fog all the way: the box takes the fog colour.
    RenderSettings::Active().fog = true;
    RenderSettings::Active().fogColor = {0, 1, 0, 1};
    // The box's face is 2.5 m from the camera, well past the end distance of 1, so the fog covers
    // it completely.
    RenderSettings::Active().fogStartDistance = 0;
    RenderSettings::Active().fogEndDistance = 1;
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {0, 255, 0, 255}, "fogged box"));
    // A density makes it exponential-squared and the distances count no more: the face 2.5 m
    // off keeps exp(-(0.333 * 2.5)^2), half its own colour.
    RenderSettings::Active().fogDensity = 0.333f;
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // The face itself is black, with the sun still at its side, so half fog and half black leaves
    // half of the fog's green: 128.
    EXPECT_TRUE(Near(PixelAt(px, w, 160, 120), {0, 128, 0, 255}, "box in dense fog"));
    // Fog is put back to off so that the mesh checks below see the plain white face and the plain
    // sky.
    RenderSettings::Active().fogDensity = 0;
    RenderSettings::Active().fog = false;

    // A mesh changed in code is uploaded again; a mesh that goes is freed.
    auto mesh = std::make_shared<Mesh>(Primitives::Box({0.2f, 0.2f, 0.2f}));
    auto* r = GameObject::Find("Box")->GetComponent<MeshRenderer>();
    r->SetMesh(mesh);
    // Facing the box again, so its front is white and stands out from the tinted sky.
    GameObject::Find("Sun")->transform().SetRotation(Quat::Identity());
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    // The sample is 60 pixels to the right of the centre, outside the small box and inside the
    // large one. The sky is still at half tint from before, hence 128.
    EXPECT_TRUE(Near(PixelAt(px, w, 160 + 60, 120), {0, 0, 128, 255}, "small box leaves the sky"));
    // Taken as a baseline after the small box was drawn, so the later checks hold whatever else
    // the cache contains.
    const int meshes = renderer.CachedMeshCount();
    *mesh = Primitives::Box({2, 2, 2}); // the same version number, but a new value: uploaded again
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(renderer.ReadPixels(w, h, px));
    EXPECT_TRUE(Near(PixelAt(px, w, 160 + 60, 120), {255, 255, 255, 255}, "grown box"));
    // The larger box replaces the old upload of the same mesh object, so the count must not grow.
    EXPECT_EQ(renderer.CachedMeshCount(), meshes);
    // Both references have to go, the component's and the local one, before the mesh is destroyed
    // and its buffers can be released on the next frame.
    r->SetMesh(nullptr);
    mesh.reset();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(renderer.CachedMeshCount(), meshes - 1);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

// The performance scene: 200 boxes of 5 materials, 2 cameras, 3 particle systems, a sky and
// an interface overlay at 1280x720. Prints the draw calls and the frame time.
void RunPerformanceScene(GlTestContext::Api api) {
    GlTestContext ctx(1280, 720, api);
    if (!ctx.ok()) {
        GTEST_SKIP() << ctx.error();
    }
    Engine engine;
    engine.input().SetScreenSize(1280, 720);
    GlRenderer renderer(engine);
    ASSERT_TRUE(renderer.ok());
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    const char* names[5] = {"PerfA", "PerfB", "PerfC", "PerfD", "PerfE"};
    for (int i = 0; i < 5; ++i) {
        // The colours run from (0, 0.5, 1) to (0.8, 0.5, 0.2). Five separate materials force at
        // least five batches for the boxes.
        auto m = Flat(names[i], {0.2f * i, 0.5f, 1 - 0.2f * i, 1}, ShaderKind::Lit);
        m->SetFloat("_Specular", 0.3f);
    }
    Flat("PerfSky", {1, 1, 1, 1}, ShaderKind::Sky);
    // One blended and one additive material, so the particles go through both kinds of
    // transparency.
    Flat("PerfSmoke", {0.4f, 0.4f, 0.4f, 0.5f}, ShaderKind::UnlitTranslucent);
    Flat("PerfFire", {1, 0.5f, 0.1f, 1}, ShaderKind::UnlitAdditive);
    Json objects = Json::array();
    objects.push_back({{"name", "Settings"},
                       {"components", {{{"type", "RenderSettings"}, {"skybox", "PerfSky"}, {"fog", true},
                                        {"fogStartDistance", 20}, {"fogEndDistance", 120}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}},
                       {"components", {{{"type", "Light"}, {"lightType", "Directional"}}}}});
    // Four lamps 8 m apart at x -12, -4, 4 and 12, in front of the main camera and among the
    // boxes.
    for (int i = 0; i < 4; ++i) {
        objects.push_back({{"name", "Lamp" + std::to_string(i)}, {"position", {i * 8 - 12, 3, 10}},
                           {"components", {{{"type", "Light"}, {"lightType", "Point"}, {"range", 12},
                                            {"color", {1, 0.8, 0.5}}}}}});
    }
    for (int i = 0; i < 200; ++i) {
        // Twenty columns 2.5 m apart and ten rows 3 m apart: box 0 stands at x -24, z 2 and box
        // 199 at x 23.5, z 29.
        float x = static_cast<float>(i % 20) * 2.5f - 24, z = static_cast<float>(i / 20) * 3 + 2;
        // Heights, turns and materials all follow from the index, so each run draws the same
        // scene. Each material gets 40 boxes, spread over the grid, so batching has to gather them
        // by material.
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"position", {x, (i % 3) * 0.5, z}},
                           {"rotation", {0, i * 17 % 360, 0}},
                           {"components", {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"materials", {names[i % 5]}}}}}});
    }
    const char* systems[3][2] = {{"Smoke1", "PerfSmoke"}, {"Fire", "PerfFire"}, {"Smoke2", "PerfSmoke"}};
    for (int i = 0; i < 3; ++i) {
        // Turned -90° about x so that the systems emit upwards. At 100 particles a second living 2
        // seconds, each settles at about 200.
        objects.push_back({{"name", systems[i][0]}, {"position", {i * 10 - 10, 0, 12}}, {"rotation", {-90, 0, 0}},
                           {"components", {{{"type", "ParticleSystem"}, {"emissionRate", 100}, {"startLifetime", 2},
                                            {"startSpeed", 2}, {"startSize", 0.8}, {"sizeOverLifeEnd", 2.5},
                                            {"colorOverLifeEnd", {1, 1, 1, 0}}, {"material", systems[i][1]}}}}});
    }
    objects.push_back({{"name", "Main"}, {"tag", "MainCamera"}, {"position", {0, 8, -14}}, {"rotation", {20, 0, 0}},
                       {"components", {{{"type", "Camera"}, {"farClipPlane", 300}}}}});
    // Looks straight down on the field from 60 m and draws after the main camera into the top
    // right corner. It clears to a plain colour, so the sky is drawn by the main camera alone.
    objects.push_back({{"name", "Radar"}, {"position", {0, 60, 15}}, {"rotation", {90, 0, 0}},
                       {"components", {{{"type", "Camera"}, {"depth", 1}, {"clearFlags", "SolidColor"},
                                        {"orthographic", true}, {"orthographicSize", 30},
                                        {"rect", {{"x", 0.75}, {"y", 0.7}, {"width", 0.25}, {"height", 0.3}}}}}}});
    ASSERT_TRUE(engine.LoadSceneJson({{"objects", objects}}, "Perf")) << engine.LastLoadError();

    // An interface: a font-atlas-like texture and 60 quads in 4 batches.
    Texture2D atlas;
    atlas.width = atlas.height = 64;
    // 64 * 64 pixels of 4 bytes, all 255: an opaque white texture that leaves the quads' own
    // colour unchanged.
    atlas.rgba.assign(64 * 64 * 4, 255);
    // Held by unique_ptr because the renderer keeps their addresses: the vector may move its
    // elements as it grows, but the overlays themselves stay put.
    std::vector<std::unique_ptr<Overlay>> ui;
    for (int i = 0; i < 60; ++i) {
        auto o = std::make_unique<Overlay>();
        // Groups of 15 alternate between the atlas and no texture, so neighbouring groups cannot
        // be joined: 0 to 14 use the atlas, 15 to 29 do not, and so on.
        o->texture = (i / 15) % 2 == 0 ? &atlas : nullptr;
        o->order = i / 15;
        // Fifteen squares of 40 pixels in steps of 50, in four rows, so none of them overlap.
        o->x0 = 20.0f + (i % 15) * 50;
        o->y0 = 20.0f + (i / 15) * 50;
        o->color = {1, 1, 1, 0.8f};
        renderer.AddOverlayProducer(o.get());
        ui.push_back(std::move(o));
    }

    enginetest::RunFrames(engine, 120); // particles reach their steady state (2 s)
    // Waits until the warm-up's GPU work is done, so that none of it is counted in the first
    // measured frame.
    renderer.Finish();
    const int frames = 60;
    double renderMs = 0;
    std::vector<double> frameMs;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60);
        // GL calls may return before the work is done. Waiting inside the timed part makes the
        // figure cover the drawing and not just the issuing of commands.
        renderer.Finish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        renderMs += renderer.FrameMillisecondsLastFrame();
    }
    double totalMs = 0;
    for (double f : frameMs) {
        totalMs += f / frames;
    }
    // Sorted after the mean is taken, so the front is the best frame and index 30 of 60 serves as
    // the median.
    std::sort(frameMs.begin(), frameMs.end());
    // Describes the last measured frame, the same one the draw call counts below refer to.
    const FramePlan& plan = renderer.LastFramePlan();
    int particles = 0;
    for (ParticleSystem* ps : engine.world().FindObjectsOfType<ParticleSystem>()) {
        particles += ps->particleCount();
    }
    std::cout << "[perf] 1280x720, " << renderer.ContextDescription() << "\n"
              << "[perf] 200 boxes / 5 materials, 2 cameras, 3 particle systems (" << particles
              << " particles), sky, fog, 1 sun + 4 point lights, 60 overlay quads in 4 batches\n"
              << "[perf] draw calls per frame: " << renderer.DrawCallsLastFrame() << " (3D " << plan.PlannedDrawCalls()
              << ", overlay " << renderer.LastOverlay().batches.size() << ")\n"
              << "[perf] frame time (engine frame + GPU finish), " << frames << " frames: mean " << totalMs
              << " ms, median " << frameMs[frames / 2] << " ms, best " << frameMs.front() << " ms; CPU side of Draw "
              << renderMs / frames << " ms\n";
    for (const CameraPass& p : plan.passes) {
        std::cout << "[perf] camera " << p.camera->name() << ": " << p.opaque.size() << " opaque batches, "
                  << (p.sky ? 1 : 0) << " sky, " << p.translucent.size() << " translucent, " << p.particles.size()
                  << " particle systems\n";
    }
    // TIDEWAY_RENDER_SNAPSHOT=/path/picture.png keeps a picture of the scene to look at.
    if (const char* path = std::getenv("TIDEWAY_RENDER_SNAPSHOT")) {
        int w = 0, h = 0;
        std::vector<uint8_t> px, bottomUp;
        ASSERT_TRUE(renderer.ReadPixels(w, h, px));
        // Rows are reversed as in MaybeSnapshot, for the same bottom-up writer.
        for (int y = h - 1; y >= 0; --y) {
            bottomUp.insert(bottomUp.end(), px.begin() + static_cast<size_t>(y) * w * 4,
                            px.begin() + static_cast<size_t>(y + 1) * w * 4);
        }
        std::string error;
        EXPECT_TRUE(WritePngFromBottomUpRgba(path, w, h, bottomUp, error)) << error;
    }
    ::testing::Test::RecordProperty("drawCalls", renderer.DrawCallsLastFrame());
    ::testing::Test::RecordProperty("frameMs", std::to_string(totalMs));
    // The budget is on draw calls. The times are printed and recorded but not checked, since they
    // depend on the machine.
    EXPECT_LT(renderer.DrawCallsLastFrame(), 150);
    EXPECT_EQ(renderer.DrawCallsLastFrame(),
              plan.PlannedDrawCalls() + static_cast<int>(renderer.LastOverlay().batches.size()))
        << "the NullRenderer counts the same";
    // The ceiling for perfect batching is 22: for each of two cameras 5 materials, 1 sky and 3
    // particle systems, plus 4 overlay batches. Drawing the boxes one by one would break it at
    // once.
    EXPECT_LE(renderer.DrawCallsLastFrame(), 2 * (5 + 1 + 3) + 4);
    // The overlays are destroyed before the renderer when the function ends, so it has to let go
    // of their addresses first.
    for (auto& o : ui) {
        renderer.RemoveOverlayProducer(o.get());
    }
}

// The scene lives in a function so that both APIs run exactly the same one. A skip or a failed
// ASSERT in it returns here, where nothing more follows.
TEST(RenderGl, PerformanceSceneStaysUnderTheDrawCallBudget) { RunPerformanceScene(GlTestContext::Api::Gl33Core); }
TEST(RenderGl, PerformanceSceneOnOpenGlEs30) { RunPerformanceScene(GlTestContext::Api::Gles30); }

} // namespace
