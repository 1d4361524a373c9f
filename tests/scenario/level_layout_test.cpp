// Level1's HUD and cabin on every phone shape the game is made for, in each of the four views:
// everything drawn lies inside what the notch and rounded corners leave, no two panels of the
// screen (buttons, lever, wheel, status bar, captain's line, radar) overlap, and the radar's
// picture sits inside its own frame and under nothing else.
#include "cameras/CamSwitchManager.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenario/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::Rect;
using scenario::LevelRun;

// Measures what is really drawn on screen, in pixels with y counted from the bottom, and compares
// the rectangles. Drawn turns one graphic into a rectangle, PanelRect joins those of a whole
// panel, and CheckScreen tests the result for one shape and one view. The fixture brings the level
// to a state with the captain's line showing and stops time, so each check sees the same HUD. The
// test then sets each screen shape in turn and taps through the four views.
struct Shape {
    const char* name;
    int width, height;
    platform::Input::Insets safe;
};
// The 2400 x 1080 screen comes three times with different insets, so a failure in only some of
// them points to the safe area and not to the aspect ratio.
const Shape kShapes[] = {
    {"16:9 720p", 1280, 720, {}},
    {"16:9 1080p", 1920, 1080, {}},
    {"20:9", 2400, 1080, {}},
    {"19.5:9", 2340, 1080, {}},
    {"4:3", 1600, 1200, {}},
    {"20:9 with a notch", 2400, 1080, {80, 80, 0, 0}},
    {"20:9 with a notch, rounded corners and a home bar", 2400, 1080, {132, 96, 63, 0}},
};
// Indexed by camCount, so the order must stay that in which the view button cycles.
const char* const kViewNames[] = {"follow", "cabin", "side", "top"};

// What the player sees as one thing; its rectangle is everything drawn in it.
const char* const kPanels[] = {
    "HUD/Corner/PauseButton", "HUD/Corner/ViewButton", "HUD/Corner/SlowButton", "HUD/Status",
    "HUD/Subtitle/Panel",     "HUD/Steer",             "HUD/Drive/Throttle",    "HUD/Drive/StopButton",
    "HUD/Drive/HornButton",   "HUD/RadarFrame",        "CabinCanvas/Console",   "CabinCanvas/RadarBezel",
};

std::string Str(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << " x " << r.height << ")";
    return s.str();
}

// An empty first rectangle is skipped; otherwise the empty start value in PanelRect would stretch
// each panel to the screen's corner. Example: (10, 10 20 x 20) with (40, 0 10 x 10) gives (10, 0
// 40 x 30).
Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0) {
        return b;
    }
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.y + a.height, b.y + b.height) - y0};
}

// The shared length must exceed a pixel on both axes. A panel ending at x = 100 and one starting
// at 99.5 share only half a pixel and pass; for panels that lie apart the difference is negative.
bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 1; // sharing an edge pixel is not overlapping
    return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > kTouch &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kTouch;
}

// Half a pixel of slack on each side absorbs rounding in the layout.
bool Within(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// The screen rectangle of what a graphic draws: a text's words, an image's rectangle; empty
// when it draws nothing.
Rect Drawn(const platform::Graphic& g) {
    if (!g.isActiveAndEnabled() || g.DrawColor().a <= 0) {
        return {};
    }
    const platform::ElementSpace space = platform::ComputeElementSpace(g.transform());
    if (auto* text = dynamic_cast<const platform::Text*>(&g)) {
        if (text->text.empty()) {
            return {};
        }
        // Text is measured by its laid-out words, since its element's rectangle can be larger than
        // what is drawn.
        const Rect b = text->Layout(space.local).bounds;
        const platform::Vec2 a = space.toScreen.Apply({b.x, b.y});
        const platform::Vec2 c = space.toScreen.Apply({b.xMax(), b.y + b.height});
        // The mapping to the screen may flip an axis, so the lower corner is picked by min and the
        // size taken as an absolute value.
        return {std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)};
    }
    return space.ScreenBounds();
}

// A hidden panel, or one that draws nothing, gives an empty rectangle, which CheckScreen then
// leaves out. Graphics covering less than one square pixel are ignored.
Rect PanelRect(platform::GameObject& panel) {
    Rect r;
    if (!panel.activeInHierarchy()) {
        return r;
    }
    for (platform::Graphic* g : panel.GetComponentsInChildren<platform::Graphic>(false)) {
        const Rect d = Drawn(*g);
        if (d.width * d.height >= 1) {
            r = Union(r, d);
        }
    }
    return r;
}

class LevelLayout : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early, and GoogleTest then skips the test body, so the
    // body can rely on views and its radar camera being set.
    void SetUp() override {
        ASSERT_TRUE(run.started());
        views = game::CamSwitchManager::instance.get();
        ASSERT_NE(views, nullptr);
        ASSERT_NE(views->RadarCam.get(), nullptr);
        // The captain's opening line slides down and stays while he speaks; time stands still
        // from then on, so it stays on screen through every check.
        platform::GameObject* subtitle = run.Find("HUD/Subtitle/Panel");
        ASSERT_NE(subtitle, nullptr);
        auto* place = subtitle->GetComponent<platform::RectTransform>();
        Rect last;
        ASSERT_TRUE(run.RunUntil(
            [&] {
                const Rect now = place->WorldRect();
                // At rest means the same rectangle on two polls in a row. The line also stands
                // still before it slides in, so its top edge must be below 1080 as well.
                const bool still = now == last && now.y + now.height < 1080;
                last = now;
                return still;
            },
            8))
            << "the captain's line did not come to rest on screen";
        platform::Time::SetTimeScale(0);
    }

    // A failed ASSERT leaves only this function; the caller goes on to the next view.
    void CheckScreen(const Shape& shape, int view) {
        const std::string where = std::string(shape.name) + ", " + kViewNames[view] + " view: ";
        // Insets are taken off each side: with 80 left and 80 right, a 2400 wide screen keeps x
        // from 80 to 2320.
        const Rect safe{shape.safe.left, shape.safe.bottom, shape.width - shape.safe.left - shape.safe.right,
                        shape.height - shape.safe.bottom - shape.safe.top};
        for (const char* canvas : {"HUD", "CabinCanvas"}) {
            platform::GameObject* root = run.Find(canvas);
            ASSERT_NE(root, nullptr) << canvas;
            for (platform::Graphic* g : root->GetComponentsInChildren<platform::Graphic>(false)) {
                const Rect d = Drawn(*g);
                EXPECT_TRUE(d.width * d.height < 1 || Within(d, safe))
                    << where << platform::World::PathOf(g->gameObject()) << " at " << Str(d)
                    << " leaves the safe area " << Str(safe);
            }
        }
        struct Seen {
            std::string path;
            Rect rect;
        };
        std::vector<Seen> seen;
        // Each path must exist even in views that hide it, so a renamed panel fails here instead
        // of silently dropping out of the overlap check.
        for (const char* path : kPanels) {
            platform::GameObject* panel = run.Find(path);
            ASSERT_NE(panel, nullptr) << path;
            const Rect r = PanelRect(*panel);
            if (r.width * r.height >= 1) {
                seen.push_back({path, r});
            }
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            // Starting at i + 1 compares each pair once and no panel with itself.
            for (size_t j = i + 1; j < seen.size(); ++j) {
                EXPECT_FALSE(Overlap(seen[i].rect, seen[j].rect))
                    << where << seen[i].path << " " << Str(seen[i].rect) << " overlaps " << seen[j].path << " "
                    << Str(seen[j].rect);
            }
        }

        platform::Camera* radar = views->RadarCam.get();
        ASSERT_TRUE(radar->isActiveAndEnabled()) << where << "expected the radar on, got it off";
        const platform::PixelRect px = radar->pixelRect();
        const Rect picture{float(px.x), float(px.y), float(px.width), float(px.height)};
        EXPECT_TRUE(Within(picture, safe)) << where << "the radar's picture " << Str(picture) << " leaves the screen";
        EXPECT_NEAR(picture.width, picture.height, 2) << where << "expected a square radar picture";
        // The cabin, view 1, has a radar frame of its own; the other views share the HUD's.
        const std::string own = view == 1 ? "CabinCanvas/RadarBezel" : "HUD/RadarFrame";
        bool framed = false;
        for (const Seen& s : seen) {
            if (s.path == own) {
                framed = true;
                EXPECT_TRUE(Within(picture, s.rect)) << where << "the radar's picture " << Str(picture) << " is not inside its frame "
                                    << Str(s.rect);
            } else {
                EXPECT_FALSE(Overlap(picture, s.rect))
                    << where << s.path << " " << Str(s.rect) << " covers the radar's picture " << Str(picture);
            }
        }
        // With its frame hidden the loop never meets it and would pass, so this check is what
        // catches that case.
        EXPECT_TRUE(framed) << where << "expected " << own << " on screen, got it hidden";
        // A fifth of the screen's height: 216 pixels at 1080, 144 at 720.
        EXPECT_GE(picture.width, shape.height * 0.2f) << where << "the radar is too small to read";
    }

    LevelRun run{1};
    game::CamSwitchManager* views = nullptr;
};

TEST_F(LevelLayout, EveryViewFitsEveryPhoneShape) {
    for (const Shape& shape : kShapes) {
        run.engine().input().SetScreenSize(shape.width, shape.height);
        run.engine().input().SetSafeArea(shape.safe);
        // One frame lets the layout take up the new size and safe area before anything is
        // measured.
        run.Frames(1);
        for (int view = 0; view < 4; ++view) {
            // Four taps per shape bring the view back to 0, which the next shape starts from. A
            // missed or doubled tap stops the test here, before panels are checked under the wrong
            // view's name.
            ASSERT_EQ(run.hud().camCount, view) << shape.name;
            CheckScreen(shape, view);
            platform::GameObject* button = run.ButtonCalling("SwitchCamCount");
            ASSERT_NE(button, nullptr) << shape.name << ": no view button in the " << kViewNames[view] << " view";
            run.Tap(*button);
        }
    }
    EXPECT_EQ(run.hud().camCount, 0) << "four taps come back to the follow view";
}

} // namespace
