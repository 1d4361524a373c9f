// Buttons through the event system: handlers from scene data called by reflection, switched
// off one by one, and presses that must not fire (hidden, covered, non-interactable, released
// elsewhere).
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UiProbe.h"
#include "ui/UiTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using platform::Button;
using platform::GameObject;
using platform::Image;
using uitest::Joined;
using uitest::Layout;
using uitest::UiProbe;
using uitest::UiScene;

// One onClick entry aimed at the "Probe" object, with no component named. The optional keys are
// written only when they differ from the defaults, so the loader's own defaults are exercised too:
// Handler("Hit") has just a target and a method, while Handler("Count", "3", false) has all four
// keys.
json Handler(const std::string& method, const std::string& argument = "", bool enabled = true) {
    json h = {{"target", "Probe"}, {"method", method}};
    if (!argument.empty()) {
        h["argument"] = argument;
    }
    if (!enabled) {
        h["enabled"] = false;
    }
    return h;
}

// A probe and a canvas holding a 300 x 120 "Play" button at the centre with a text label.
json ButtonScene(const std::vector<json>& onClick) {
    // Stretched over the whole button, so a touch at the button's centre meets the text first.
    json label = {
        {"name", "Label"},
        {"components",
         {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
          {{"type", "Text"}, {"text", "Play"}, {"alignment", "MiddleCenter"}}}}};
    // json::array keeps the single child a list, and json(onClick) turns the vector into an array
    // in the same order, which is the order the handlers run in.
    json play = {{"name", "Play"},
                 {"components",
                  {{{"type", "RectTransform"}, {"sizeDelta", {300, 120}}},
                   {{"type", "Image"}, {"color", {0.2, 0.5, 0.9}}},
                   {{"type", "Button"}, {"onClick", json(onClick)}}}},
                 {"children", json::array({label})}};
    json hud = {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", json::array({play})}};
    json probe = {{"name", "Probe"}, {"components", {{{"type", "UiProbe"}}}}};
    // Both objects are roots, so the tests find them by the paths "Probe" and "HUD/Play".
    return {{"objects", json::array({probe, hud})}};
}

class UiButtonTest : public ::testing::Test {
protected:
    // The scene names UiProbe by its type, so the type has to be registered before any load.
    void SetUp() override { UiProbe::Register(); }

    // Loads the scene, runs a frame and looks the objects up again. A failed ASSERT here leaves
    // only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    // Calling it a second time replaces the scene and points the members at the new objects.
    void Enter(const json& scene) {
        ASSERT_TRUE(s.engine.LoadSceneJson(scene, "ButtonScene")) << s.engine.LastLoadError();
        s.Frame();
        probe = s.engine.world().FindPath("Probe")->GetComponent<UiProbe>();
        play = s.engine.world().FindPath("HUD/Play");
        button = play->GetComponent<Button>();
    }

    UiScene s;
    // Null until Enter has succeeded.
    UiProbe* probe = nullptr;
    GameObject* play = nullptr;
    Button* button = nullptr;
};

TEST_F(UiButtonTest, TapRunsTheEnabledHandlersInOrderThenTheCodeHandlers) {
    ASSERT_NO_FATAL_FAILURE(
        Enter(ButtonScene({Handler("Hit"), Handler("Named", "Garage"), Handler("Count", "3", false)})));
    int codeCalls = 0;
    // Captures by reference; both the counter and the fixture outlive the taps below.
    button->AddClickListener([&] {
        ++codeCalls;
        probe->calls.push_back("code");
    });
    // The label is on top: its press goes up to the button.
    ASSERT_NE(dynamic_cast<platform::Text*>(s.ui.Raycast({960, 540})), nullptr);
    s.Tap({960, 540});
    EXPECT_EQ(Joined(probe->calls), "[Hit, Named:Garage, code]");

    probe->calls.clear();
    // The result is how many entries were switched: one here, as a single entry calls "Hit".
    EXPECT_EQ(platform::SetUiHandlersEnabled(button->onClick, "Hit", false), 1);
    // Entries keep their place from the scene data, so index 2 is the "Count" entry that was
    // loaded disabled.
    button->onClick[2].enabled = true;
    s.Tap({960, 540});
    EXPECT_EQ(Joined(probe->calls), "[Named:Garage, Count:3, code]");
    // Switching scene handlers leaves the listener added in code alone; it ran on both taps.
    EXPECT_EQ(codeCalls, 2);
}

TEST_F(UiButtonTest, HandlersStartRoutinesAndSwitchObjects) {
    // The second entry names "GameObject" as its component, so the method is called on the object
    // itself and not on one of its components. Its argument is text, "false", converted for the
    // call.
    std::vector<json> onClick = {Handler("Later", "2"),
                                 {{"target", "HUD/Play/Label"},
                                  {"component", "GameObject"},
                                  {"method", "SetActive"},
                                  {"argument", "false"}}};
    ASSERT_NO_FATAL_FAILURE(Enter(ButtonScene(onClick)));
    EXPECT_TRUE(platform::Click(*play));
    EXPECT_EQ(Joined(probe->calls), "[Later:2]") << "a routine runs to its first wait when started";
    // The path still finds the label although it is now inactive.
    EXPECT_FALSE(s.engine.world().FindPath("HUD/Play/Label")->activeSelf());
    // Frames have to pass for the routine to get beyond its wait and log its end.
    s.Frame(2);
    EXPECT_EQ(Joined(probe->calls), "[Later:2, Later done]");
}

TEST_F(UiButtonTest, AHandlerThatCannotRunIsLoggedAndTheOthersStillRun) {
    // Two different failures, a method that does not exist and an argument that is no number,
    // stand before a good handler, so "Hit" is reached only if neither stops the run.
    ASSERT_NO_FATAL_FAILURE(
        Enter(ButtonScene({Handler("Vanish"), Handler("Count", "many"), Handler("Hit")})));
    platform::TakeLoggedProblems();
    // Click still reports true: the button fired even though two of its handlers could not run.
    EXPECT_TRUE(platform::Click(*play));
    EXPECT_EQ(Joined(probe->calls), "[Hit]");
    std::string log;
    // Joined into one text so that the checks depend neither on the order nor on the number of log
    // entries.
    for (const auto& line : platform::TakeLoggedProblems()) {
        log += line.text + "\n";
    }
    EXPECT_NE(log.find("HUD/Play: Button.onClick: no component of \"Probe\" has a method \"Vanish\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("UiProbe.Count(\"many\")"), std::string::npos) << log;
}

TEST_F(UiButtonTest, ReleasingOffTheButtonOrPressingElsewhereIsNoClick) {
    ASSERT_NO_FATAL_FAILURE(Enter(ButtonScene({Handler("Hit")})));
    s.Down({960, 540});
    EXPECT_TRUE(button->IsPressed());
    // The button covers x 810 … 1110 and y 480 … 600, so this is well outside. The release there
    // ends the press without a click.
    s.Drag({1500, 900});
    s.Up({1500, 900});
    EXPECT_FALSE(button->IsPressed());
    // The opposite case: the finger goes down on nothing and is lifted over the button. A click
    // needs both ends on the same control.
    s.Down({100, 100});
    s.Drag({960, 540});
    s.Up({960, 540});
    EXPECT_TRUE(probe->calls.empty()) << Joined(probe->calls);
    // Sliding off and back on before lifting is still a click.
    s.Down({960, 540});
    s.Drag({1500, 900});
    s.Drag({970, 545});
    s.Up({970, 545});
    EXPECT_EQ(Joined(probe->calls), "[Hit]");
}

TEST_F(UiButtonTest, AFingerHeldThroughASceneLoadPressesNothingInTheNewScene) {
    ASSERT_NO_FATAL_FAILURE(Enter(ButtonScene({Handler("Hit")})));
    s.Down({960, 540});
    // The same button comes back at the same place while the finger is still down. The press
    // belonged to the old scene's button, so the move and the lift that follow have no press in
    // the new one.
    ASSERT_NO_FATAL_FAILURE(Enter(ButtonScene({Handler("Hit")})));
    s.Drag({965, 540});
    s.Up({965, 540});
    // This is the new scene's probe, as Enter has looked it up again.
    EXPECT_TRUE(probe->calls.empty()) << Joined(probe->calls);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(UiButtonTest, PressedAndDisabledTintsShowOnTheTargetImage) {
    ASSERT_NO_FATAL_FAILURE(Enter(ButtonScene({Handler("Hit")})));
    auto* image = play->GetComponent<Image>();
    // The state colour goes into the tint, apart from the image's own colour, which the scene data
    // sets to a blue.
    EXPECT_EQ(image->tint(), button->normalColor);
    s.Down({960, 540});
    EXPECT_EQ(image->tint(), button->pressedColor);
    s.Up({960, 540});
    EXPECT_EQ(image->tint(), button->normalColor);
    button->interactable = false;
    // `interactable` is a plain field, so a frame has to run before the tint follows it.
    s.Frame();
    EXPECT_EQ(image->tint(), button->disabledColor);
}

// What stands between a finger and a button.
struct BlockCase {
    const char* name;
    // Runs after the button is made and before the first frame, and may change the scene, the
    // canvas or the button.
    std::function<void(UiScene&, GameObject* canvas, GameObject* button)> setup;
    // Expected both for a real tap and for a click made from code.
    bool fires;
};

TEST(UiButtonBlocking, HiddenCoveredOrNonInteractableButtonsNeverFire) {
    // The button and the covers share this layout, so a cover hides the button completely.
    const Layout centre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 120}, {0, 0}};
    const BlockCase cases[] = {
        {"nothing in the way", [](UiScene&, GameObject*, GameObject*) {}, true},
        {"object inactive", [](UiScene&, GameObject*, GameObject* b) { b->SetActive(false); }, false},
        {"parent inactive", [](UiScene&, GameObject* c, GameObject*) { c->SetActive(false); }, false},
        {"button component disabled",
         [](UiScene&, GameObject*, GameObject* b) { b->GetComponent<Button>()->SetEnabled(false); }, false},
        {"not interactable",
         [](UiScene&, GameObject*, GameObject* b) { b->GetComponent<Button>()->interactable = false; },
         false},
        {"covered by a later sibling",
         [centre](UiScene& s, GameObject* c, GameObject*) { s.Panel(c, "Cover", centre); }, false},
        {"covered by a higher canvas",
         [centre](UiScene& s, GameObject*, GameObject*) {
             // 10 lies above the HUD's default order of 0.
             s.Panel(s.MakeCanvas("Popup", 10), "Cover", centre);
         },
         false},
        {"cover on a canvas that ignores input",
         [centre](UiScene& s, GameObject*, GameObject*) {
             GameObject* top = s.MakeCanvas("Readout", 10);
             // The cover is still drawn on top, but nothing on this canvas takes touches, so the
             // press reaches the button.
             top->GetComponent<platform::Canvas>()->blocksInput = false;
             s.Panel(top, "Cover", centre);
         },
         true},
        {"cover that is not a raycast target",
         [centre](UiScene& s, GameObject* c, GameObject*) {
             // Here the canvas takes input and the one image opts out.
             s.Panel(c, "Cover", centre)->GetComponent<Image>()->raycastTarget = false;
         },
         true},
        {"covered by a higher canvas made earlier but sorted lower",
         [centre](UiScene& s, GameObject* c, GameObject*) {
             // The HUD is raised to 20 and the cover's canvas, although made after it, sorts at 5.
             // The sort order decides what is in front, not the order of creation.
             c->GetComponent<platform::Canvas>()->sortOrder = 20;
             s.Panel(s.MakeCanvas("Behind", 5), "Cover", centre);
         },
         true},
    };
    for (const BlockCase& c : cases) {
        // Each case runs once through Click and once through touches, with a fresh scene each time
        // so that one setup cannot affect the next. Both ways must respect covers and disabled
        // states alike.
        for (bool byTouch : {false, true}) {
            UiScene s;
            GameObject* canvas = s.MakeCanvas("HUD");
            GameObject* b = s.Panel(canvas, "Play", centre);
            int clicks = 0;
            b->AddComponent<Button>()->AddClickListener([&] { ++clicks; });
            c.setup(s, canvas, b);
            s.Frame();
            if (byTouch) {
                s.Tap({960, 540});
            } else {
                // The return value has to agree with whether the listener ran, which is checked
                // below.
                EXPECT_EQ(s.ui.Click(*b), c.fires) << c.name << ": what Click reports";
            }
            // Exactly one call, so a tap that fired on both press and release would fail as well.
            EXPECT_EQ(clicks, c.fires ? 1 : 0) << c.name << (byTouch ? " (tapped)" : " (Click)");
        }
    }
}

TEST(UiPointer, FingerOverTheInterfaceIsReportedUntilItLifts) {
    UiScene s;
    GameObject* canvas = s.MakeCanvas("HUD");
    // A strip along the top edge, 200 high: y 880 … 1080 over the whole width. Finger 3 lands in
    // it, finger 4 below it.
    s.Panel(canvas, "Bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}});
    s.Down({500, 1000}, 3);
    s.Down({500, 300}, 4);
    EXPECT_TRUE(s.ui.IsPointerOverUi(3));
    EXPECT_FALSE(s.ui.IsPointerOverUi(4));
    // A finger that went down on the interface stays the interface's when it slides off.
    s.Drag({500, 300}, 3);
    EXPECT_TRUE(s.ui.IsPointerOverUi(3));
    s.Up({500, 300}, 3);
    EXPECT_TRUE(platform::IsPointerOverUi(3)) << "still reported in the frame it lifts";
    // The lift was delivered in the previous frame; the finger is forgotten in the one after.
    s.Frame();
    EXPECT_FALSE(platform::IsPointerOverUi(3));
}

} // namespace
