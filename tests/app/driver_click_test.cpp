// The driver's "click" as a script sees it: the answer says whether the press reached the
// widget, and it must agree with what the widget did.
#include "app/App.h"
#include "app/Driver.h"
#include "platform/ui/UiService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

// A row of four 200 x 100 buttons across a 1920 x 1080 canvas. Each button's click switches off
// its own marker under "Marks", so a test can see which presses landed.
json ButtonRow() {
    // Builds one row entry. The caller's extra fields arrive by value, so adding the type and the
    // click action changes only this button's copy; "Locked" passes interactable false this way.
    // The action's target repeats the button's name, which ties "HUD/Shown" to "Marks/Shown".
    auto button = [](const std::string& name, float x, json buttonFields, bool active) {
        buttonFields["type"] = "Button";
        buttonFields["onClick"] = json::array({{{"target", "Marks/" + name},
                                                {"component", "GameObject"},
                                                {"method", "SetActive"},
                                                {"argument", "false"}}});
        return json{
            {"name", name},
            {"active", active},
            {"position", {x, 0, 0}},
            {"components",
             {{{"type", "RectTransform"}, {"sizeDelta", {200, 100}}}, {{"type", "Image"}}, buttonFields}}};
    };
    // An image with no button of its own. Taken around their positions, it spans x 20 to 280 and
    // the "Covered" button 50 to 250, so that button is wholly under it, while "Hidden" ends at
    // -50 and "Locked" starts at 350.
    json cover = {
        {"name", "Cover"},
        {"position", {150, 0, 0}},
        {"components", {{{"type", "RectTransform"}, {"sizeDelta", {260, 160}}}, {{"type", "Image"}}}}};
    // The order of the children matters: the cover comes last, which makes it the later sibling
    // lying over "Covered".
    json hud = {{"name", "HUD"},
                {"components", {{{"type", "Canvas"}}}},
                {"children",
                 {button("Shown", -450, json::object(), true), button("Hidden", -150, json::object(), false),
                  button("Covered", 150, json::object(), true),
                  button("Locked", 450, {{"interactable", false}}, true), cover}}};
    json marks = {{"name", "Marks"}, {"children", json::array()}};
    // These names must match the buttons' names, because each click action finds its marker by
    // path.
    for (const char* name : {"Shown", "Hidden", "Covered", "Locked"}) {
        marks["children"].push_back({{"name", name}});
    }
    return {{"objects", {hud, marks}}};
}

TEST(DriverClick, DeliveredOnlyWhenThePlayerCouldHavePressedIt) {
    app::RegisterGameBehaviours();
    platform::Engine engine;
    // The row reaches from -550 to 550 around the centre, well inside a screen 1920 wide, so no
    // button is missed for being off screen.
    engine.input().SetScreenSize(1920, 1080);
    platform::UiService ui(engine);
    ASSERT_TRUE(engine.LoadSceneJson(ButtonRow(), "ClickRow")) << engine.LastLoadError();
    app::Driver driver(engine, 1.0 / 60);
    auto ask = [&](const json& request) { return json::parse(driver.HandleLine(request.dump())); };
    ASSERT_EQ(ask({{"cmd", "advance"}, {"frames", 1}})["ok"], true);

    struct Case {
        const char* button;
        bool delivered;
        const char* why;
    };
    const Case cases[] = {
        {"Shown", true, "in plain sight and interactable"},
        {"Hidden", false, "its object is inactive"},
        {"Covered", false, "a later sibling lies over it"},
        {"Locked", false, "it is not interactable"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("HUD/") + c.button;
        json answer = ask({{"cmd", "click"}, {"path", path}});
        // An undelivered press is still a request that was carried out, so "ok" is true in all
        // four cases and only "delivered" differs.
        ASSERT_EQ(answer["ok"], true) << c.button << ": " << answer.dump();
        EXPECT_EQ(answer["delivered"], c.delivered) << c.button << " (" << c.why << "): expected delivered "
                                                    << c.delivered << ", got " << answer.dump();
        json mark = ask({{"cmd", "find"}, {"path", std::string("Marks/") + c.button}});
        // The marker is the independent witness: a click that landed switched it off, so "Shown"
        // expects delivered true and active false, and the other three the reverse.
        EXPECT_EQ(mark["active"], !c.delivered)
            << c.button << ": the answer must agree with what the button did; expected its marker "
            << (c.delivered ? "switched off" : "left on") << ", got " << mark.dump();
    }

    json missing = ask({{"cmd", "click"}, {"path", "HUD/Nowhere"}});
    EXPECT_EQ(missing["ok"], false) << "a click on nothing is refused, not reported undelivered: "
                                    << missing.dump();
}

} // namespace
