// Procedural sprites: the game's sprites.json, the painter's coverage, and loading errors that
// name the file, the sprite and the shape.
#include "platform/assets/Assets.h"
#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFile.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/VectorRaster.h"
#include "support/TempContent.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using platform::AssetRegistry;
using platform::Sprite;

// Loads sprite definitions into the global registry, has the shared atlas painted and reads its
// pixels back; one test uses the raster by itself, without registry or atlas. Loading only
// registers the sprites and their texture, and the painting waits for EnsurePixels, which At calls
// before it reads. The registry and the problem log are shared by the whole program, so a test
// first empties the log, then loads, then looks up its own sprites. Tests of bad input check both
// the false result and the text reported, since false does not mean that nothing was loaded.
struct Pixel {
    int r, g, b, a;
};

// The atlas pixel at a point of the sprite given in its own pixels from the top left.
Pixel At(const Sprite& s, float x, float y) {
    // The atlas may hold no bytes yet, or have given them up after an upload, and the index below
    // needs them all in place.
    s.texture->EnsurePixels();
    const auto& t = *s.texture;
    // The lower uv times the atlas size is the sprite's first pixel: in an atlas 1024 wide,
    // uvMin.x = 0.25 and x = 10 give column 266. The point must lie inside the sprite, or the
    // pixel read belongs to something else.
    int px = static_cast<int>(s.uvMin.x * t.width + x), py = static_cast<int>(s.uvMin.y * t.height + y);
    // Four bytes a pixel, row after row from the top.
    const uint8_t* p = &t.rgba[(static_cast<size_t>(py) * t.width + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Joins the logged problems, one to a line. Taking them also clears the log, which is why some
// callers ignore the result: they only want older messages out of the way.
std::string TakeProblems() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

TEST(UiSprites, TheGamesSpritesLoadCleanAndLookRight) {
    platform::Content content;
    ASSERT_TRUE(content.Open(TIDEWAY_SOURCE_CONTENT));
    TakeProblems();
    // The streamed call runs only if the load fails, so the log is read just when its text is
    // needed for the message.
    ASSERT_TRUE(platform::LoadSprites(content)) << TakeProblems();
    auto& sprites = AssetRegistry<Sprite>::Global();
    for (const char* name :
         {"Panel",       "PanelDark",     "Button",  "Circle",      "Ring",      "Star",
          "StarOutline", "Coin",          "FuelCan", "ArrowUp",     "ArrowDown", "ArrowLeft",
          "ArrowRight",  "SteeringWheel", "Lever",   "LeverHandle", "Horn",      "Camera",
          "Pause",       "Lock",          "Check",   "Bar",         "White"}) {
        auto s = sprites.Find(name);
        // This has to stop the test, as the next line follows the pointer.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->texture, sprites.Find("White")->texture) << name << " shares the one atlas";
    }
    const Sprite& white = *sprites.Find("White");
    EXPECT_EQ(white.size, (platform::Vec2{1, 1}));
    // The sprite is 1 x 1, so this is its only pixel.
    Pixel w = At(white, 0, 0);
    EXPECT_TRUE(w.r == 255 && w.g == 255 && w.b == 255 && w.a == 255);
    EXPECT_FALSE(sprites.Find("Panel")->border.IsZero()) << "panels stretch by their middle";

    // Colours with a tint are tested by range, so small changes of shade in the content pass, but
    // the alpha must be full.
    Pixel coin = At(*sprites.Find("Coin"), 64, 30);
    EXPECT_TRUE(coin.a == 255 && coin.r > 200 && coin.g > 150 && coin.b < 100)
        << "gold, got " << coin.r << ", " << coin.g << ", " << coin.b << ", " << coin.a;
    Pixel star = At(*sprites.Find("Star"), 64, 68);
    EXPECT_TRUE(star.a == 255 && star.r > 230 && star.g > 180 && star.b < 100) << "yellow";
    Pixel arrow = At(*sprites.Find("ArrowUp"), 64, 80);
    EXPECT_TRUE(arrow.a == 255 && arrow.r == 255 && arrow.g == 255 && arrow.b == 255)
        << "white, to be tinted";
    // Near the bottom left corner, well away from the arrow.
    EXPECT_EQ(At(*sprites.Find("ArrowUp"), 4, 124).a, 0) << "transparent around the glyph";
}

// The atlas is painted on a few threads when first drawn: every sprite's cell must hold what
// the sprite painted on its own gives, pixel for pixel, and loading must not paint at all.
TEST(UiSprites, TheAtlasIsPaintedOnFirstUseAsEachSpriteAlone) {
    platform::Content content;
    ASSERT_TRUE(content.Open(TIDEWAY_SOURCE_CONTENT));
    TakeProblems();
    ASSERT_TRUE(platform::LoadSprites(content)) << TakeProblems();
    auto atlas = AssetRegistry<platform::Texture2D>::Global().Find("sprites");
    ASSERT_NE(atlas, nullptr);
    // Has to come before anything that paints, such as At.
    EXPECT_FALSE(atlas->hasPixels()) << "expected no pixels before the first draw, got " << atlas->rgba.size();
    atlas->EnsurePixels();
    ASSERT_EQ(atlas->rgba.size(), static_cast<size_t>(atlas->width) * atlas->height * 4);
    // Stands in for the renderer, which reports that it has taken the pixels.
    atlas->Uploaded();
    EXPECT_FALSE(atlas->hasPixels()) << "freed once the renderer has them";
    // The comparison below reads this second painting, so it also proves that painting again gives
    // the right pixels.
    atlas->EnsurePixels();
    ASSERT_TRUE(atlas->hasPixels()) << "and painted again when needed again";

    std::string error;
    // The same file is parsed a second time, straight into definitions, to get the shapes that the
    // registered sprites no longer show.
    auto document = content.ReadJson("sprites.json", error);
    ASSERT_TRUE(document.has_value()) << error;
    std::vector<std::string> errors;
    const auto defs = platform::ParseSpriteFile(*document, "sprites.json", errors);
    ASSERT_TRUE(errors.empty());
    int checked = 0;
    for (const platform::SpriteDefinition& def : defs) {
        auto sprite = AssetRegistry<Sprite>::Global().Find(def.name);
        ASSERT_NE(sprite, nullptr) << def.name;
        ASSERT_EQ(sprite->texture, atlas) << def.name;
        // A raster of exactly the sprite's size, with the shapes drawn in file order, as later
        // ones go over or cut into earlier ones.
        platform::VectorRaster alone(def.width, def.height);
        for (const platform::VectorShape& shape : def.shapes) {
            alone.Draw(shape);
        }
        const std::vector<uint8_t> want = alone.ToRgba();
        // Rounded, not cut off: a uv kept as a float can come back as 299.99997, which would
        // truncate to 299 and shift the whole cell by a pixel.
        const int x0 = static_cast<int>(std::lround(sprite->uvMin.x * atlas->width));
        const int y0 = static_cast<int>(std::lround(sprite->uvMin.y * atlas->height));
        int wrong = 0;
        for (int y = 0; y < def.height; ++y) {
            const uint8_t* got = &atlas->rgba[(static_cast<size_t>(y0 + y) * atlas->width + x0) * 4];
            // Compares one row of the cell, four bytes a pixel, and adds 1 if any byte differs.
            // Rows are taken one by one because in the atlas they are a full atlas width apart,
            // while in the lone raster they follow directly.
            wrong += !std::equal(got, got + def.width * 4, &want[static_cast<size_t>(y) * def.width * 4]);
        }
        EXPECT_EQ(wrong, 0) << def.name << ": expected its cell to match, got " << wrong << " rows differing";
        ++checked;
    }
    // Keeps the loop from passing with few or no sprites compared.
    EXPECT_GT(checked, 50);
}

TEST(UiSprites, ShapesAreCoveredInProportionAtTheirEdges) {
    platform::VectorRaster raster(64, 64);
    platform::VectorShape disc;
    disc.kind = platform::ShapeKind::Circle;
    disc.position = {32, 32};
    disc.radius = 20;
    raster.Draw(disc);
    double area = 0;
    int partial = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            float a = raster.AlphaAt(x, y);
            // Each alpha counts as the covered share of its pixel, so the sum is the area of the
            // disc in pixels.
            area += a;
            partial += a > 0.05f && a < 0.95f;
        }
    }
    // Pi x 20 x 20 is about 1256.6; edges drawn too wide or too narrow would push the sum out of
    // the 3-pixel margin.
    EXPECT_NEAR(area, 3.14159 * 400, 3.0);
    // The edge is about 2 x pi x 20 = 126 pixels long, so a smooth one leaves far more than 60
    // pixels partly covered, and a hard one none.
    EXPECT_GT(partial, 60) << "a smooth edge all round";

    platform::VectorShape hole = disc;
    hole.radius = 10;
    // An erasing shape takes coverage away instead of adding it, which turns the disc into a ring
    // from radius 10 to 20.
    hole.erase = true;
    raster.Draw(hole);
    EXPECT_FLOAT_EQ(raster.AlphaAt(32, 32), 0);
    // Row 17 is about 14.5 pixels above the centre, between the two radii.
    EXPECT_FLOAT_EQ(raster.AlphaAt(32, 17), 1) << "the ring between the cut and the edge stays";
}

// The message is only a part that the log must contain, so the wording around it may change
// freely.
struct BadFile {
    std::string text;
    const char* message;
};

// A file with one 64 x 64 sprite "Gauge" made of the given shapes.
std::string Gauge(const std::string& shapes) {
    return R"({"sprites": {"Gauge": {"size": [64, 64], "shapes": [)" + shapes + "]}}}";
}

TEST(UiSprites, LoadingErrorsNameTheFileTheSpriteAndTheShape) {
    const BadFile cases[] = {
        {Gauge(R"({"type": "circle", "center": [32, 32], "radius": 20},
                  {"type": "circle", "center": [32, 32], "radius": -3})"),
         "sprite \"Gauge\", shape 1 (circle): radius: expected a positive number, got -3"},
        {Gauge(R"({"type": "hexagon"})"),
         "sprite \"Gauge\", shape 0 (hexagon): type: unknown shape \"hexagon\""},
        {Gauge(R"({"type": "rect", "rect": [0, 0, 8, 8], "radus": 2})"),
         "sprite \"Gauge\", shape 0 (rect): unknown key \"radus\""},
        {Gauge(R"({"type": "star", "center": [32, 32]})"),
         "sprite \"Gauge\", shape 0 (star): outerRadius: missing"},
        {Gauge(R"({"type": "arc", "center": [32, 32], "radius": 20, "width": 4, "from": 90, "to": 10})"),
         "shape 0 (arc): to: must be greater than from"},
        {Gauge(R"({"type": "polygon", "points": [[0, 0], [5, "x"], [9, 9]]})"),
         "shape 0 (polygon): points: [1]: expected a number at [1], got \"x\""},
        {R"({"sprites": {"Gauge": {"size": [0, 64], "shapes": []}}})",
         "sprite \"Gauge\": size: expected [width, height]"},
        {R"({"sprites": {"Gauge": {"size": [64, 64], "border": [40, 0, 40, 0], "shapes": []}}})",
         "sprite \"Gauge\": border: [40,0,40,0] does not fit"},
        {R"({"sprites": {"Gauge": {"size": [64, 64], "shapes": []}}, "sprite": {}})",
         "unknown key \"sprite\""},
        {R"({"Gauge": {}})", "expected {\"sprites\""},
        {"{\"sprites\": {\n  \"Gauge\": {\"size\": [64, 64],,}}}", "sprites.json: syntax error at line 2"},
    };
    for (const BadFile& c : cases) {
        testing_support::TempContent dir;
        // The project is written first so that the content opens, and the sprite file is then the
        // only thing that can fail.
        dir.WriteProject();
        dir.Write("sprites.json", c.text);
        platform::Content content;
        ASSERT_TRUE(content.Open(dir.Dir()));
        // Cleared after the opening, so that the text searched below comes from loading the
        // sprites alone.
        TakeProblems();
        EXPECT_FALSE(platform::LoadSprites(content)) << c.message;
        std::string log = TakeProblems();
        EXPECT_NE(log.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in:\n" << log;
        // The log must give the full path of the file, not only its name.
        EXPECT_NE(log.find(dir.Dir() + "/sprites.json"), std::string::npos) << log;
    }
}

TEST(UiSprites, ABadShapeIsLeftOutAndItsSpriteStillLoads) {
    std::vector<std::string> errors;
    platform::Json doc = platform::Json::parse(R"({"sprites": {
        "Dial": {"size": [32, 32], "shapes": [{"type": "circle", "center": [16, 16], "radius": 14},
                                              {"type": "ring", "center": [16, 16], "radius": 10}]},
        "Flat": {"size": [8, 8], "shapes": [{"type": "rect", "rect": [0, 0, 8, 8]}]}}})");
    TakeProblems();
    // False here means that something was reported: both sprites are still registered. The label
    // passed in takes the place of the file name in the errors.
    EXPECT_FALSE(platform::LoadSpritesFromJson(doc, "test sprites", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "test sprites: sprite \"Dial\", shape 1 (ring): width: missing");
    auto dial = AssetRegistry<Sprite>::Global().Find("Dial");
    ASSERT_NE(dial, nullptr);
    // The centre of the circle, which is the sprite's good shape 0; the ring without a width is
    // left out.
    EXPECT_EQ(At(*dial, 16, 16).a, 255) << "the good shape was painted";
    ASSERT_NE(AssetRegistry<Sprite>::Global().Find("Flat"), nullptr);
    TakeProblems();
}

// Many large sprites would make the atlas grow past what a GPU takes, and painting them all
// would take gigabytes: the ones that do not fit are left out, unpainted, and named.
TEST(UiSprites, SpritesBeyondTheAtlasAreLeftOutAndNamed) {
    platform::Json sprites = platform::Json::object();
    // Two sprites 1000 wide cannot share a row of a 1024-pixel atlas, so each takes 1000 pixels of
    // height. Four fit in 4096, and the other 36 do not.
    for (int i = 0; i < 40; ++i) {
        sprites["Big" + std::to_string(i)] =
            platform::Json::parse(R"({"size": [1000, 1000], "shapes": [{"type": "rect", "rect": [0, 0, 1000, 1000]}]})");
    }
    // As wide as the atlas itself, yet over the 1020 pixels a sprite may take, so it is refused
    // for its width and not for lack of room.
    sprites["Wide"] = platform::Json::parse(R"({"size": [1024, 8], "shapes": [{"type": "rect", "rect": [0, 0, 1024, 8]}]})");
    sprites["Small"] = platform::Json::parse(R"({"size": [8, 8], "shapes": [{"type": "rect", "rect": [0, 0, 8, 8]}]})");
    std::vector<std::string> errors;
    TakeProblems();
    EXPECT_FALSE(platform::LoadSpritesFromJson({{"sprites", sprites}}, "test sprites", &errors));
    // 36 big sprites and the wide one make 37, with the wide one last.
    ASSERT_EQ(errors.size(), 37u) << "four 1000-pixel rows fit a 4096-pixel atlas, and the wide one is out";
    EXPECT_NE(errors[0].find("no room left in the 1024 x 4096 atlas"), std::string::npos) << errors[0];
    EXPECT_NE(errors[36].find("\"Wide\": 1024 pixels wide, more than the atlas takes (1020)"), std::string::npos)
        << errors[36];
    // Running out of room for a big sprite does not end the packing: 8 x 8 still fits in the space
    // left over.
    auto small = AssetRegistry<Sprite>::Global().Find("Small");
    ASSERT_NE(small, nullptr) << "a sprite that fits still loads";
    EXPECT_EQ(At(*small, 4, 4).a, 255);
    TakeProblems();
}

TEST(UiSprites, AMissingFileIsReported) {
    testing_support::TempContent dir;
    // The project is there but no sprites.json is written, so opening succeeds and only the sprite
    // load fails.
    dir.WriteProject();
    platform::Content content;
    ASSERT_TRUE(content.Open(dir.Dir()));
    TakeProblems();
    EXPECT_FALSE(platform::LoadSprites(content));
    EXPECT_NE(TakeProblems().find("sprites.json: cannot be read"), std::string::npos);
}

} // namespace
