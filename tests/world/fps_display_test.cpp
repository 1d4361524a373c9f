// FPSDisplay on a real engine with an interface service: the smoothed frame time follows the
// real frame time whatever the time scale, and the read-out is red text in the top left corner.
#include "platform/render/DrawList2D.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UiService.h"
#include "support/BuildFolders.h"
#include "world/AmbientTestSupport.h"
#include "world/FPSDisplay.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(FPSDisplay, MeasuresRealFrameTimeEvenWhileGameTimeStands) {
    for (float scale : {1.0f, 0.01f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        ambienttest::AmbientScene scene;
        auto* fps = scene.Make("FPS")->AddComponent<game::FPSDisplay>();
        EXPECT_EQ(fps->deltaTime, 0);
        scene.engine.time().timeScale = scale;
        for (int n = 1; n <= 40; ++n) {
            scene.engine.Frame(1.0 / 30);
            // A value that starts at 0 and moves a tenth of the way to the real frame time each
            // frame has covered 1 - 0.9^n of it after n frames: 3.3 ms after the first frame of
            // 33.3 ms, and about 32.8 ms after the fortieth.
            const float expected = (1.0f / 30) * (1 - std::pow(0.9f, static_cast<float>(n)));
            ASSERT_NEAR(fps->deltaTime, expected, 1e-6f) << "after " << n << " frames of 1/30 s";
        }
        EXPECT_NEAR(scene.engine.time().time, 40.0 / 30 * scale, 1e-6) << "game time runs at the time scale";
    }
}

TEST(FPSDisplay, ReadsMillisecondsAndFramesPerSecond) {
    struct Row {
        float seconds;
        const char* text;
    };
    // Both numbers are rounded: 1 / 0.0042 is 238.1 and shows as 238. A time of 0 reads as 0 fps,
    // so the division must not be made for it.
    for (const Row& r : {Row{1.0f / 60, "16.7 ms (60 fps)"}, Row{0.0333f, "33.3 ms (30 fps)"},
                         Row{0.0042f, "4.2 ms (238 fps)"}, Row{0, "0.0 ms (0 fps)"}}) {
        EXPECT_EQ(game::FPSDisplay::Text(r.seconds), r.text);
    }
}

TEST(FPSDisplay, DrawsRedTextInTheTopLeftCorner) {
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        ambienttest::AmbientScene scene;
        platform::RegisterDefaultFonts(testing_support::BuildFolder("fonts"));
        platform::UiService ui{scene.engine};
        scene.engine.input().SetScreenSize(w, h);
        scene.Make("FPS")->AddComponent<game::FPSDisplay>();
        scene.Frames(3);
        platform::DrawList2D list;
        ui.BuildOverlay(list, w, h);
        // Four vertices make a quad, so this asks for more than ten quads. After three frames of
        // 1/60 s the smoothed time is about 4.5 ms, and "4.5 ms (221 fps)" has 13 visible glyphs.
        ASSERT_GT(list.vertices.size(), 4u * 10) << "a backing and a quad per glyph";
        int red = 0;
        for (const auto& v : list.vertices) {
            EXPECT_LT(v.x, w * 0.4f) << "expected the read-out on the left, got x " << v.x;
            // In the overlay y grows upwards, so the top of the screen is the high end: above 918
            // on a screen 1080 high.
            EXPECT_GT(v.y, h * 0.85f) << "expected the read-out at the top, got y " << v.y;
            // Adds 1 for each pure red vertex. They are counted, not demanded of all, because the
            // backing has another colour.
            red += v.r == 255 && v.g == 0 && v.b == 0;
        }
        EXPECT_GE(red, 4 * 10) << "the glyphs are red";
    }
}

} // namespace
