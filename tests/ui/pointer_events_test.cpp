// Handlers on press and on lift: the lift reaches the element that was pressed wherever the
// finger goes up, a second finger on it runs its own pair, and a press elsewhere runs nothing.
#include "ui/UiProbe.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using platform::Vec2;
using uitest::Joined;
using uitest::UiProbe;
using uitest::UiScene;

TEST(PointerEvents, PressAndLiftRunTheirHandlersWhereverTheFingerGoesUp) {
    UiProbe::Register();
    UiScene s;
    json area = {{"name", "Area"},
                 {"components",
                  {{{"type", "RectTransform"}, {"sizeDelta", {400, 300}}},
                   {{"type", "Image"}},
                   {{"type", "PointerEvents"},
                    {"onPointerDown", {{{"target", "Probe"}, {"method", "Named"}, {"argument", "down"}}}},
                    {"onPointerUp", {{{"target", "Probe"}, {"method", "Named"}, {"argument", "up"}}}}}}}};
    json hud = {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", json::array({area})}};
    json probe = {{"name", "Probe"}, {"components", {{{"type", "UiProbe"}}}}};
    ASSERT_TRUE(s.engine.LoadSceneJson({{"objects", json::array({probe, hud})}}, "Area"))
        << s.engine.LastLoadError();
    s.Frame();
    auto* calls = &s.engine.world().FindPath("Probe")->GetComponent<UiProbe>()->calls;

    s.Down({100, 100}); // outside the 400 x 300 area at the centre of 1920 x 1080
    s.Up({100, 100});
    EXPECT_EQ(Joined(*calls), "[]");

    s.Down({960, 540});
    EXPECT_EQ(Joined(*calls), "[Named:down]");
    s.Drag({1500, 900});
    s.Up({1500, 900}); // far outside: the lift still belongs to the area
    EXPECT_EQ(Joined(*calls), "[Named:down, Named:up]");

    calls->clear();
    s.Down({960, 540}, 0);
    s.Down({1000, 560}, 1);
    s.Up({1000, 560}, 1);
    s.Up({960, 540}, 0);
    EXPECT_EQ(Joined(*calls), "[Named:down, Named:down, Named:up, Named:up]")
        << "each finger runs its own pair";
}

} // namespace
