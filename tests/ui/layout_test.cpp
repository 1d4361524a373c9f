// Anchored rectangles on the screens the game ships to: the reference 1920 × 1080, a smaller
// 1280 × 720 and a tall 1080 × 2340 phone, scaled to match the width, the height or a blend.
#include "ui/UiTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using platform::GameObject;
using platform::Rect;
using platform::Vec2;
using uitest::Layout;
using uitest::UiScene;

// Places elements under a canvas, reads back their rectangles in screen pixels and compares them
// with ones worked out by hand. Screen y grows upwards, and a rectangle's x and y are its lower
// left corner. The braces of a Layout give the lower anchor, the upper anchor, the pivot, the size
// delta and the anchored position, in that order. An expected rectangle is the one in canvas units
// times the canvas scale, which depends on the screen size and the match value. ExpectRect allows
// 0.05 pixels on each number and prints both rectangles when one is off.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    constexpr float kTol = 0.05f;
    // Written as "less than" tests, so a NaN in the result fails too.
    EXPECT_TRUE(std::fabs(got.x - want.x) < kTol && std::fabs(got.y - want.y) < kTol &&
                std::fabs(got.width - want.width) < kTol && std::fabs(got.height - want.height) < kTol)
        << what << ": expected (" << want.x << ", " << want.y << ", " << want.width << " x " << want.height
        << "), got (" << got.x << ", " << got.y << ", " << got.width << " x " << got.height << ")";
}

// The sizes in the field notes are canvas units, while the rectangles hold screen pixels after
// scaling. At scale 1 the corner element starts at x = 1920 - 20 - 200 = 1700 and y = 1080 - 20 -
// 100 = 960. A match of 0 scales by the width, 1 by the height.
struct ScreenCase {
    int width, height;
    float match;
    Rect corner;  // 200 x 100 pinned 20 units in from the top-right corner
    Rect stretch; // the whole canvas less 20 units all round
    Rect bottom;  // 300 x 80 centred 50 units above the bottom edge
};

TEST(UiLayout, AnchoredRectanglesFollowTheScreenAndTheMatchMode) {
    const float phoneW = 1080.0f / 1920, phoneH = 2340.0f / 1080;
    // Halfway between the modes is the geometric mean, as if the logarithms were averaged:
    // sqrt(0.5625 x 2.1667) is about 1.104, where a plain average would give 1.365.
    const float blend = std::sqrt(phoneW * phoneH);
    // 1280 x 720 has the reference's shape, so width and height both give 2/3 and the match
    // changes nothing: 1700 x 2/3 = 1133.333. Only the phone rows, with 0.5625 against 2.1667,
    // tell the modes apart.
    const ScreenCase cases[] = {
        {1920, 1080, 0, {1700, 960, 200, 100}, {20, 20, 1880, 1040}, {810, 50, 300, 80}},
        {1920, 1080, 1, {1700, 960, 200, 100}, {20, 20, 1880, 1040}, {810, 50, 300, 80}},
        {1280,
         720,
         0,
         {1133.333f, 640, 133.333f, 66.667f},
         {13.333f, 13.333f, 1253.333f, 693.333f},
         {540, 33.333f, 200, 53.333f}},
        {1280,
         720,
         1,
         {1133.333f, 640, 133.333f, 66.667f},
         {13.333f, 13.333f, 1253.333f, 693.333f},
         {540, 33.333f, 200, 53.333f}},
        {1080,
         2340,
         0,
         {956.25f, 2272.5f, 112.5f, 56.25f},
         {11.25f, 11.25f, 1057.5f, 2317.5f},
         {455.625f, 28.125f, 168.75f, 45}},
        {1080,
         2340,
         1,
         {1080 - 220 * phoneH, 2340 - 120 * phoneH, 200 * phoneH, 100 * phoneH},
         {20 * phoneH, 20 * phoneH, 1080 - 40 * phoneH, 2340 - 40 * phoneH},
         {540 - 150 * phoneH, 50 * phoneH, 300 * phoneH, 80 * phoneH}},
        {1080,
         2340,
         0.5f,
         {1080 - 220 * blend, 2340 - 120 * blend, 200 * blend, 100 * blend},
         {20 * blend, 20 * blend, 1080 - 40 * blend, 2340 - 40 * blend},
         {540 - 150 * blend, 50 * blend, 300 * blend, 80 * blend}},
    };
    for (const ScreenCase& c : cases) {
        UiScene s(c.width, c.height);
        GameObject* canvas = s.MakeCanvas("HUD", 0, c.match);
        auto* corner = s.Element(canvas, "Corner", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}});
        // With the anchors at opposite corners the size delta is added to the anchored span: 1920
        // - 40 = 1880 wide. The central pivot at offset 0 shares the 40 out as 20 on each side.
        auto* stretch = s.Element(canvas, "Stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}});
        auto* bottom = s.Element(canvas, "Bottom", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 80}, {0, 50}});
        const std::string label =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        ExpectRect(corner->GetComponent<platform::RectTransform>()->WorldRect(), c.corner, label + " corner");
        ExpectRect(stretch->GetComponent<platform::RectTransform>()->WorldRect(), c.stretch,
                   label + " stretch");
        ExpectRect(bottom->GetComponent<platform::RectTransform>()->WorldRect(), c.bottom, label + " bottom");
    }
}

TEST(UiLayout, ChildrenAnchorToTheirParentsRectangle) {
    UiScene s(1280, 720);
    GameObject* canvas = s.MakeCanvas("HUD");
    // A 600 x 400 panel at the centre; its child fills the panel's right half less 10 units.
    auto* panel =
        s.Element(canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {100, 0}});
    auto* half = s.Element(panel, "Half", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
    // 1280 / 1920 and 720 / 1080 are both 2/3, so the scale is the same whatever match the canvas
    // uses.
    const float k = 2.0f / 3;
    // In canvas units the panel's centre is (960 + 100, 540), so its lower left corner is (1060 -
    // 300, 540 - 200) = (760, 340).
    ExpectRect(panel->GetComponent<platform::RectTransform>()->WorldRect(),
               {760 * k, 340 * k, 600 * k, 400 * k}, "panel");
    // The panel's right half runs from x = 1060 to 1360; 10 units off each side leave 1070 to
    // 1350, and 350 to 730 in height.
    ExpectRect(half->GetComponent<platform::RectTransform>()->WorldRect(),
               {1070 * k, 350 * k, 280 * k, 380 * k}, "right half");
    // The local rectangle stays in canvas units, 280 x 380, while the world one above is scaled to
    // about 186.7 x 253.3.
    EXPECT_EQ(half->GetComponent<platform::RectTransform>()->rect().size(), (Vec2{280, 380}));
}

TEST(UiLayout, TransformScaleAndTurnActAboutThePivot) {
    UiScene s;
    GameObject* canvas = s.MakeCanvas("HUD");
    // Pinned by its bottom-left corner to (100, 100).
    auto* badge = s.Element(canvas, "Badge", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100}});
    auto* rt = badge->GetComponent<platform::RectTransform>();
    badge->transform().SetLocalScale({2, 0.5f, 1});
    ExpectRect(rt->WorldRect(), {100, 100, 400, 50}, "scaled about the bottom-left pivot");

    // The scale goes back to 1 first, so the next rectangle shows the turn alone.
    badge->transform().SetLocalScale({1, 1, 1});
    // The anchored position stays (100, 100) but now places the centre, so before the turn the
    // badge covers x 0 to 200 and y 50 to 150.
    rt->pivot = {0.5f, 0.5f};
    badge->transform().SetLocalEulerAngles({0, 0, 90});
    // Centre stays at the anchored position; the turned rectangle is 100 wide and 200 tall.
    ExpectRect(rt->WorldRect(), {50, 0, 100, 200}, "turned a quarter about the centre");
    // This point lies above the unturned badge, which ends at y = 150, so it is a hit only if the
    // test point is turned along with the element.
    EXPECT_TRUE(rt->ContainsScreenPoint({100, 190}));
    EXPECT_FALSE(rt->ContainsScreenPoint({190, 100})) << "a point of the unturned rectangle only";
}

TEST(UiLayout, ConstantPixelSizeAndElementsOutsideACanvas) {
    UiScene s(1280, 720);
    GameObject* canvas = s.MakeCanvas("HUD");
    auto* c = canvas->GetComponent<platform::Canvas>();
    c->scaleMode = platform::CanvasScaleMode::ConstantPixelSize;
    c->scaleFactor = 2;
    // At two pixels a unit the box is 200 x 100 pixels, and its bottom-right pivot sits in the
    // screen's corner: 1280 - 200 = 1080.
    auto* box = s.Element(canvas, "Box", {{1, 0}, {1, 0}, {1, 0}, {100, 50}, {0, 0}});
    ExpectRect(box->GetComponent<platform::RectTransform>()->WorldRect(), {1080, 0, 200, 100},
               "two pixels per unit");

    GameObject* loose = s.engine.world().Create("Loose");
    auto* rt = loose->AddComponent<platform::RectTransform>();
    // Only the size is set, so the result also pins the default anchors and pivot at the centre:
    // 640 - 5 = 635 and 360 - 10 = 350.
    rt->sizeDelta = {10, 20};
    ExpectRect(rt->WorldRect(), {635, 350, 10, 20}, "no canvas: the bare screen, one pixel per unit");
}

} // namespace
