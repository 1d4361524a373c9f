// A camera shown inside an interface element: its viewport follows the element on any screen
// and safe area, and a frame that is off leaves the camera where it was.
#include "platform/render/Camera.h"
#include "platform/ui/ViewportFrame.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Camera;
using platform::GameObject;
using platform::Rect;
using platform::ViewportFrame;
using uitest::UiScene;

TEST(UiViewportFrame, TheCameraShowsInsideItsElementOnAnyScreen) {
    struct Case {
        const char* name;
        int width, height;
        platform::Input::Insets safe;
    };
    const Case cases[] = {
        {"16:9", 1920, 1080, {}},
        {"20:9", 2400, 1080, {}},
        {"4:3", 1600, 1200, {}},
        {"20:9 with a notch", 2400, 1080, {80, 80, 0, 30}},
    };
    for (const Case& c : cases) {
        UiScene s(c.width, c.height);
        s.engine.input().SetSafeArea(c.safe);
        // A 300-unit square 20 units in from the top right corner, on a canvas fitted to the height.
        GameObject* frame = s.Element(s.MakeCanvas("HUD", 0, 1), "Radar",
                                      {{1, 1}, {1, 1}, {1, 1}, {300, 300}, {-20, -20}});
        GameObject* eye = s.engine.world().Create("RadarCamera");
        auto* camera = eye->AddComponent<Camera>();
        camera->rect = {0.8f, 0.6f, 1, 0.3f};
        auto* follow = frame->AddComponent<ViewportFrame>();
        follow->camera = camera;
        s.Frame();

        const Rect element = frame->GetComponent<platform::RectTransform>()->WorldRect();
        const platform::PixelRect px = camera->pixelRect();
        EXPECT_NEAR(px.x, element.x, 1) << c.name;
        EXPECT_NEAR(px.y, element.y, 1) << c.name;
        EXPECT_NEAR(px.width, element.width, 1) << c.name;
        EXPECT_NEAR(px.height, element.height, 1) << c.name << ": expected a square picture";
        const float scale = c.height / 1080.0f;
        EXPECT_NEAR(px.x + px.width, c.width - c.safe.right - 20 * scale, 1)
            << c.name << ": expected the picture 20 units in from the safe right edge, got it ending at "
            << px.x + px.width;

        follow->SetEnabled(false);
        s.engine.input().SetScreenSize(c.width / 2, c.height / 2);
        s.Frame();
        const platform::ViewportRect kept = camera->rect;
        EXPECT_FLOAT_EQ(kept.x, element.x / c.width) << c.name << ": a frame that is off moved the camera";
    }
}

} // namespace
