// What the interface hands the renderer: image geometry for the fill and slice modes, text
// quads, canvas order and debug labels that last one frame.
#include "platform/assets/Assets.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/DebugLabel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/UiTestSupport.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using platform::DrawList2D;
using platform::FillMethod;
using platform::GameObject;
using platform::Image;
using platform::ImageType;
using platform::Rect;
using platform::Vec2;
using uitest::Layout;
using uitest::UiScene;

// Area covered by the list's triangles, and their bounding box.
struct Coverage {
    // The sum over the triangles, so places where they overlap count more than once.
    double area = 0;
    Rect bounds;
};

// Measures what was drawn without caring how it was cut into triangles. An empty list has area 0
// and meaningless bounds, as the starting extremes are never replaced, so callers compare bounds
// only where something is drawn.
Coverage Cover(const DrawList2D& list) {
    Coverage c;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // Three indices to a triangle; the condition stops before an incomplete one at the end.
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const auto& a = list.vertices[list.indices[i]];
        const auto& b = list.vertices[list.indices[i + 1]];
        const auto& d = list.vertices[list.indices[i + 2]];
        // Half the cross product of two edges. The absolute value makes the winding direction
        // irrelevant: a 200 x 100 quad adds 10000 for each of its two triangles.
        c.area += std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) * 0.5;
    }
    // Looks at all vertices, including any that no triangle uses.
    for (const auto& v : list.vertices) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    c.bounds = {x0, y0, x1 - x0, y1 - y0};
    return c;
}

struct FillCase {
    const char* name;
    FillMethod method;
    // Its meaning depends on the method: 0 is left and 1 right for Horizontal, 0 bottom and 1 top
    // for Vertical, and for Radial360 0 is the bottom and 2 the top.
    int origin;
    float amount;
    double area; // of the 400 x 100 bar
    Rect bounds;
};

// Radial fills turn clockwise: half from the bottom is the left half. The turn is stretched with
// the rectangle, so an eighth from the top reaches the corner and covers half of the upper right
// 200 x 50 quarter, 5000, which is an eighth of 40000.
TEST(UiImage, FillAmountCoversThatShareOfTheRectangle) {
    // The bar spans x 760 … 1160, y 490 … 590.
    const FillCase cases[] = {
        {"horizontal half from the left", FillMethod::Horizontal, 0, 0.5f, 20000, {760, 490, 200, 100}},
        {"horizontal quarter from the right", FillMethod::Horizontal, 1, 0.25f, 10000, {1060, 490, 100, 100}},
        {"vertical 30% from the bottom", FillMethod::Vertical, 0, 0.3f, 12000, {760, 490, 400, 30}},
        {"vertical half from the top", FillMethod::Vertical, 1, 0.5f, 20000, {760, 540, 400, 50}},
        {"radial half from the bottom", FillMethod::Radial360, 0, 0.5f, 20000, {760, 490, 200, 100}},
        {"radial eighth from the top", FillMethod::Radial360, 2, 0.125f, 5000, {960, 540, 200, 50}},
        {"radial full", FillMethod::Radial360, 0, 1, 40000, {760, 490, 400, 100}},
        {"empty", FillMethod::Horizontal, 0, 0, 0, {}},
        {"over-full clamps", FillMethod::Vertical, 0, 3, 40000, {760, 490, 400, 100}},
    };
    for (const FillCase& c : cases) {
        UiScene s;
        GameObject* bar = s.Panel(s.MakeCanvas("HUD"), "Fuel",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0}});
        auto* image = bar->GetComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        DrawList2D list;
        // No engine frame is run first: the overlay is built from the components as they stand.
        s.ui.BuildOverlay(list, 1920, 1080);
        Coverage got = Cover(list);
        // Checked for the empty case too, where it has to be 0.
        EXPECT_NEAR(got.area, c.area, 1.0) << c.name << ": area";
        if (c.area > 0) {
            EXPECT_NEAR(got.bounds.x, c.bounds.x, 0.01) << c.name;
            EXPECT_NEAR(got.bounds.y, c.bounds.y, 0.01) << c.name;
            EXPECT_NEAR(got.bounds.width, c.bounds.width, 0.01) << c.name;
            EXPECT_NEAR(got.bounds.height, c.bounds.height, 0.01) << c.name;
        }
    }
}

TEST(UiImage, SlicedBordersKeepTheirSizeAndTexture) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->texture = std::make_shared<platform::Texture2D>();
    // The sprite is one quarter of its texture, so the pieces must take their coordinates from
    // this part and not from 0 … 1.
    sprite->uvMin = {0.5f, 0.0f};
    sprite->uvMax = {1.0f, 0.5f};
    sprite->size = {64, 64};
    // Left, bottom, right, top. The bottom and top differ so that swapping them would show up in
    // the sizes below.
    sprite->border = {16, 8, 16, 24};
    // Has to come before SetSprite, which finds the sprite by this name.
    platform::AssetRegistry<platform::Sprite>::Global().Add("TestSlicedPanel", sprite);

    UiScene s;
    GameObject* panel = s.Panel(s.MakeCanvas("HUD"), "Panel", {{0, 0}, {0, 0}, {0, 0}, {300, 200}, {0, 0}});
    auto* image = panel->GetComponent<Image>();
    image->SetSprite("TestSlicedPanel");
    image->type = ImageType::Sliced;
    DrawList2D list;
    s.ui.BuildOverlay(list, 1920, 1080);
    // Three rows of three pieces, with four vertices each.
    ASSERT_EQ(list.vertices.size(), 9u * 4);
    // All nine pieces share the texture and so fit in one batch.
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, sprite->texture.get());
    // The bottom-left corner piece: 16 x 8 pixels showing the sprite's bottom-left 16 x 8.
    const auto& bl = list.vertices[0];
    // Vertices go round the quad, so 0 and 2 are opposite corners.
    const auto& tr = list.vertices[2];
    EXPECT_FLOAT_EQ(tr.x - bl.x, 16);
    EXPECT_FLOAT_EQ(tr.y - bl.y, 8);
    EXPECT_FLOAT_EQ(bl.u, 0.5f);
    // v grows downwards in the texture, so the sprite's bottom edge has the larger v, 0.5.
    EXPECT_FLOAT_EQ(bl.v, 0.5f);
    // 16 of the sprite's 64 pixels, within its half of the texture: 0.625.
    EXPECT_FLOAT_EQ(tr.u, 0.5f + 0.5f * 16 / 64);
    // 8 of 64 pixels upwards: 0.4375.
    EXPECT_FLOAT_EQ(tr.v, 0.5f - 0.5f * 8 / 64);
    // The centre piece stretches: 300 - 32 wide, 200 - 32 tall.
    const auto& cbl = list.vertices[4 * 4];
    // Piece 4 is the middle one, counted along the rows from the bottom left.
    const auto& ctr = list.vertices[4 * 4 + 2];
    EXPECT_FLOAT_EQ(ctr.x - cbl.x, 268);
    EXPECT_FLOAT_EQ(ctr.y - cbl.y, 168);
}

TEST(UiDrawing, CanvasesDrawInSortOrderAndTheTintMultiplies) {
    UiScene s;
    GameObject* top = s.MakeCanvas("Top", 5);
    // Made second but sorted below, so creation order would give the wrong picture.
    GameObject* bottom = s.MakeCanvas("Bottom", -1);
    s.Panel(top, "Red", {})->GetComponent<Image>()->color = {1, 0, 0, 1};
    auto* green = s.Panel(bottom, "Green", {})->GetComponent<Image>();
    green->color = {0, 1, 0, 1};
    green->SetTint({0.5f, 0.5f, 0.5f, 1});
    DrawList2D list;
    s.ui.BuildOverlay(list, 1920, 1080);
    ASSERT_EQ(list.vertices.size(), 8u);
    // 1 × 0.5 on the 0 … 255 scale is 127.5, rounded up. The tint multiplies the colour and does
    // not replace it.
    EXPECT_EQ(list.vertices[0].g, 128) << "the lower canvas first, tinted";
    // Vertex 4 starts the second quad, the red one of the upper canvas.
    EXPECT_EQ(list.vertices[4].r, 255);

    top->SetActive(false);
    // Emptied between builds so that the counts belong to one build.
    list.Clear();
    s.ui.BuildOverlay(list, 1920, 1080);
    ASSERT_EQ(list.vertices.size(), 4u) << "an inactive canvas draws nothing";
    // Copied out, because the list is cleared before the larger picture is built.
    const float x = list.vertices[0].x, y = list.vertices[0].y;

    // A render target with twice the input's pixels gets the same picture, twice as large.
    list.Clear();
    s.ui.BuildOverlay(list, 3840, 2160);
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices[0].x, 2 * x);
    EXPECT_FLOAT_EQ(list.vertices[0].y, 2 * y);
}

class LabelWriter : public platform::Behaviour {
public:
    bool write = true;
    // Runs once per frame, so the label is asked for again in each frame while `write` is set.
    void Update() override {
        if (write) {
            platform::DebugLabel::Draw({20, 1000, 600, 60}, "speed 12.5 kn");
        }
    }
};

TEST(UiDrawing, DebugLabelsLastTheFrameTheyAreDrawnIn) {
    UiScene s;
    GameObject* o = s.engine.world().Create("Writer");
    auto* writer = o->AddComponent<LabelWriter>();
    s.Frame();
    DrawList2D list;
    s.ui.BuildOverlay(list, 1920, 1080);
    // A backing quad and one quad per visible glyph (the space has none).
    EXPECT_EQ(list.vertices.size(), (1u + 11u) * 4);
    // The backing has no texture and the glyphs use the font's, so they cannot share a batch.
    ASSERT_GE(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].texture, nullptr);
    EXPECT_NE(list.batches[1].texture, nullptr);
    for (const auto& v : list.vertices) {
        // The label's rectangle is x 20 … 620, y 1000 … 1060. The limits allow 6 pixels around it
        // and 20 below.
        EXPECT_TRUE(v.x >= 14 && v.x <= 626 && v.y >= 980 && v.y <= 1066) << v.x << ", " << v.y;
    }
    writer->write = false;
    // A new frame without a Draw call has to drop the label of the frame before.
    s.Frame();
    list.Clear();
    s.ui.BuildOverlay(list, 1920, 1080);
    EXPECT_TRUE(list.vertices.empty());
}

TEST(UiDrawing, TextQuadsSitInTheirRectangleAtAnyScreenSize) {
    // Both sizes are 16:9, so the layout is the same and just the scale differs: 1280 / 1920 is
    // two thirds.
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        UiScene s(w, h);
        // An Element without an image, so the text's quads are all that is drawn.
        GameObject* box =
            s.Element(s.MakeCanvas("HUD"), "Title", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {1000, 140}, {0, -40}});
        auto* text = box->AddComponent<platform::Text>();
        text->text = "LEVEL COMPLETE";
        text->fontSize = 90;
        text->alignment = platform::TextAnchor::MiddleCenter;
        DrawList2D list;
        s.ui.BuildOverlay(list, w, h);
        // 5 + 8 letters; the space between the words adds no quad.
        ASSERT_EQ(list.vertices.size(), 13u * 4) << "one quad per letter";
        Rect r = box->GetComponent<platform::RectTransform>()->WorldRect();
        Coverage c = Cover(list);
        EXPECT_GE(c.bounds.x, r.x) << w;
        EXPECT_LE(c.bounds.x + c.bounds.width, r.xMax()) << w;
        // The tolerance shrinks with the screen: 4 pixels at 1920 wide, about 2.7 at 1280.
        EXPECT_NEAR(c.bounds.x + c.bounds.width * 0.5f, r.center().x, 4.0f * w / 1920) << "centred";
        // Capitals of a 90-unit font are about 66 units tall.
        EXPECT_NEAR(c.bounds.height, 66.0f * w / 1920, 4.0f) << w;
    }
}

// A caption over the sea: the outline and shadow copies go under the fill, each in its own
// colour and faded with the text, and the outline reaches `outlineWidth` units out all round.
TEST(UiDrawing, OutlinesAndShadowsDrawUnderTheFill) {
    struct Case {
        const char* name;
        // In canvas units, like the shadow's offset; the two fields after `copies` are in pixels.
        float outlineWidth;
        Vec2 shadowOffset;
        // The fill is one, a shadow adds one and an outline adds eight, so both together make 10.
        int copies;    // of the word, fill included
        // The outline width at two thirds: 6 units are 4 pixels and 3 units are 2.
        float grow;    // how far the quads reach past the plain word on each side, in pixels
        Vec2 shift;    // of the shadow's quads against the plain word's, in pixels
    };
    // 1280 x 720 shows a 1920 x 1080 layout at two thirds of a pixel per unit.
    const Case cases[] = {
        {"plain", 0, {0, 0}, 1, 0, {0, 0}},
        {"outlined", 6, {0, 0}, 9, 4, {0, 0}},
        {"shadowed", 0, {6, -9}, 2, 0, {4, -6}},
        {"both", 3, {6, -9}, 10, 2, {4, -6}},
    };
    // The half-transparent fill makes the fading visible: the rim's alpha should come out as 0.8 ×
    // 0.5 = 0.4.
    const platform::Color fill{1, 1, 1, 0.5f}, rim{0, 0, 0, 0.8f}, shade{0.1f, 0.2f, 0.3f, 0.6f};
    // Set by the first case and compared against in the others, so "plain" must stay first in the
    // table.
    Coverage plain;
    for (const Case& c : cases) {
        UiScene s(1280, 720);
        GameObject* box =
            s.Element(s.MakeCanvas("HUD"), "Caption", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 60}, {0, 0}});
        auto* text = box->AddComponent<platform::Text>();
        text->text = "VIEW";
        text->fontSize = 40;
        text->alignment = platform::TextAnchor::MiddleCenter;
        text->color = fill;
        text->outlineColor = rim;
        text->outlineWidth = c.outlineWidth;
        text->shadowColor = shade;
        text->shadowOffset = c.shadowOffset;
        DrawList2D list;
        s.ui.BuildOverlay(list, 1280, 720);
        ASSERT_EQ(list.vertices.size(), static_cast<size_t>(c.copies) * 4 * 4) << c.name << ": four quads a copy";
        const size_t perCopy = 16;
        // The colour of a copy's first vertex stands for the whole copy. This relies on the copies
        // lying one after another, 16 vertices each.
        auto copyColour = [&](int copy) {
            const auto& v = list.vertices[copy * perCopy];
            return std::array<int, 4>{v.r, v.g, v.b, v.a};
        };
        auto rgba = [](platform::Color k) {
            return std::array<int, 4>{int(std::lround(k.r * 255)), int(std::lround(k.g * 255)),
                                      int(std::lround(k.b * 255)), int(std::lround(k.a * 255))};
        };
        // Allows a difference of 1 in each channel, since a product such as 0.6 × 0.5 × 255 = 76.5
        // may round either way.
        auto near = [](std::array<int, 4> a, std::array<int, 4> b) {
            for (int i = 0; i < 4; ++i) {
                if (std::abs(a[i] - b[i]) > 1) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(near(copyColour(c.copies - 1), rgba(fill))) << c.name << ": the fill is drawn last";
        int copy = 0;
        if (c.shadowOffset.x != 0) {
            EXPECT_TRUE(near(copyColour(copy), rgba({shade.r, shade.g, shade.b, shade.a * fill.a})))
                << c.name << ": the shadow comes first, faded with the text";
            DrawList2D shadow;
            shadow.vertices.assign(list.vertices.begin(), list.vertices.begin() + perCopy);
            // Four quads of six indices. The shadow is the first copy, so its indices already
            // point into the first 16 vertices and need no shift.
            shadow.indices.assign(list.indices.begin(), list.indices.begin() + 24);
            const Coverage sc = Cover(shadow);
            EXPECT_NEAR(sc.bounds.x - plain.bounds.x, c.shift.x, 0.6f) << c.name;
            EXPECT_NEAR(sc.bounds.y - plain.bounds.y, c.shift.y, 1.1f) << c.name << " (baselines snap to pixels)";
            ++copy;
        }
        // Goes on after the shadow if there is one and stops before the fill. In the "shadowed"
        // case nothing is left, so the loop does not run.
        for (; copy < c.copies - 1; ++copy) {
            EXPECT_TRUE(near(copyColour(copy), rgba({rim.r, rim.g, rim.b, rim.a * fill.a})))
                << c.name << ": copy " << copy << " is the outline, faded with the text";
        }
        const Coverage all = Cover(list);
        if (c.copies == 1) {
            plain = all;
            continue;
        }
        if (c.outlineWidth > 0) {
            // The shadow is shifted to the right, so on the left the rim alone sets the edge.
            EXPECT_NEAR(plain.bounds.x - all.bounds.x, c.grow, 0.6f) << c.name << ": expected the rim on the left";
            // On the right the one that reaches further counts: with both, the rim gives 2 and the
            // shadow 4, so 2 + (4 - 2) = 4 is expected.
            EXPECT_NEAR(all.bounds.xMax() - plain.bounds.xMax(), c.grow + std::max(0.0f, c.shift.x - c.grow), 0.6f)
                << c.name << ": expected the rim on the right";
        }
    }
}

} // namespace
