// The throttle lever: a bottom-to-top scroll bar whose notified changes write a virtual axis,
// pressed and dragged through the event system, and stopped by name from scene data.
#include "platform/log/Log.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::AxisScrollbarHandler;
using platform::GameObject;
using platform::RectTransform;
using platform::Scrollbar;
using platform::Vec2;
using uitest::Layout;
using uitest::UiScene;

// Stretches over the whole parent with nothing added, so the element takes its parent's rectangle.
const Layout kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// A 40 x 400 lever centred at (960, 540) with a quarter-length handle: the track runs over
// y 340 … 740, so the handle's centre is at 390 + 300 × value.
class AxisHandlerTest : public ::testing::Test {
protected:
    // Builds lever, bar and handler, then runs a frame so that both components are set up before a
    // test's first touch.
    void SetUp() override {
        lever = s.Panel(s.MakeCanvas("HUD"), "Throttle",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 400}, {0, 0}});
        bar = lever->AddComponent<Scrollbar>();
        // A plain Element without an image: a press beside the handle passes through it and lands
        // on the lever's own panel.
        GameObject* area = s.Element(lever, "Sliding Area", kFill);
        bar->handleRect = s.Panel(area, "Handle", kFill)->GetComponent<RectTransform>();
        bar->direction = platform::UiDirection::BottomToTop;
        // The handle takes 100 of the 400 pixels and leaves 300 to travel.
        bar->size = 0.25f;
        handler = lever->AddComponent<AxisScrollbarHandler>();
        s.Frame();
    }

    // "Vertical" is the axis the handler writes when its axisName is left alone.
    float Axis(const std::string& name = "Vertical") { return s.engine.input().Axes().Get(name); }
    // Where the handle's centre stands for a value: At(0.25) is (960, 465).
    static Vec2 At(float value) { return {960, 390 + 300 * value}; }

    UiScene s;
    // These three point into the scene's world and are usable only while `s` lives.
    GameObject* lever = nullptr;
    Scrollbar* bar = nullptr;
    AxisScrollbarHandler* handler = nullptr;
};

TEST_F(AxisHandlerTest, PressesOnTheTrackSetTheAxisToTwiceTheValueLessOne) {
    EXPECT_TRUE(s.engine.input().Axes().Exists("Vertical")) << "registered when enabled";
    EXPECT_EQ(Axis(), 0);
    // Each press lands off the handle, so the handle jumps there and the bar notifies.
    struct Case {
        float value, axis;
    };
    // The order matters. Neighbouring values are at least 0.5 apart, 150 pixels, while the handle
    // reaches 50 from its centre; a press on the handle would grab it and notify nothing. The bar
    // starts at 0, so 0.75 goes first.
    for (Case c : {Case{0.75f, 0.5f}, Case{0, -1}, Case{1, 1}, Case{0.5f, 0}}) {
        s.Tap(At(c.value));
        EXPECT_NEAR(bar->value, c.value, 1e-5f) << "the lever itself";
        EXPECT_NEAR(Axis(), c.axis, 1e-5f)
            << "lever at " << c.value << ": expected axis " << c.axis << ", got " << Axis();
    }
}

TEST_F(AxisHandlerTest, DraggingTheHandleFollowsEveryStep) {
    s.Down(At(0)); // on the handle: grabbing it changes nothing
    // A value of 0 would map to -1, so reading 0 here shows that the axis has not been written
    // yet.
    EXPECT_EQ(Axis(), 0) << "expected no write before the lever moves";
    // 75 of the 300 free pixels is a value of 0.25, and 2 × 0.25 - 1 = -0.5.
    s.Drag(At(0.25f));
    EXPECT_NEAR(Axis(), -0.5f, 1e-5f);
    // The value is clamped at the end of the track, so the axis stops at 1.
    s.Drag({1500, 2000}); // far off the lever, still this finger's
    EXPECT_FLOAT_EQ(Axis(), 1);
    s.Up({1500, 2000});
    EXPECT_FLOAT_EQ(Axis(), 1) << "the throttle stays where it was left";
}

TEST_F(AxisHandlerTest, UnnotifiedChangesDoNotReachTheAxis) {
    // The notifying setter is the contrast: 0.75 arrives on the axis as 0.5.
    bar->SetValue(0.75f);
    ASSERT_FLOAT_EQ(Axis(), 0.5f);
    bar->SetValueWithoutNotify(0);
    EXPECT_FLOAT_EQ(bar->value, 0);
    EXPECT_FLOAT_EQ(Axis(), 0.5f) << "expected the axis untouched by SetValueWithoutNotify, got " << Axis();

    // Code showing an axis on the lever puts the handle where HandleInput would read it back.
    struct Case {
        float axis, value;
    };
    // The inverse mapping is (axis + 1) / 2, held to 0 … 1: 0.5 gives 0.75, while 3 would give 2
    // and ends at 1.
    for (Case c : {Case{-1, 0}, Case{0, 0.5f}, Case{0.5f, 0.75f}, Case{1, 1}, Case{3, 1}, Case{-3, 0}}) {
        EXPECT_FLOAT_EQ(AxisScrollbarHandler::AxisToScrollbarValue(c.axis), c.value) << "axis " << c.axis;
    }
    bar->SetValueWithoutNotify(AxisScrollbarHandler::AxisToScrollbarValue(-0.5f));
    EXPECT_FLOAT_EQ(Axis(), 0.5f);
    s.Frame();
    // The handle's bottom edge is 340 + 300 × 0.25 = 415.
    EXPECT_EQ(bar->handleRect->WorldRect(), (platform::Rect{940, 415, 40, 100})) << "the handle at a quarter";
}

TEST_F(AxisHandlerTest, SceneDataStopsTheBoatByName) {
    GameObject* stop = s.Panel(s.engine.world().FindPath("HUD"), "Stop",
                               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {400, 0}});
    auto* button = stop->AddComponent<platform::Button>();
    // Target object, component, method, argument as text, enabled. The call has to turn "0.5" into
    // the number HandleInput takes.
    button->onClick.push_back({lever, "AxisScrollbarHandler", "HandleInput", "0.5", true});
    // Puts the axis at full first, so that the 0 read later can only come from the handler.
    s.Tap(At(1));
    ASSERT_FLOAT_EQ(Axis(), 1);

    // Drops whatever was logged before, so the last check speaks for this click alone.
    platform::TakeLoggedProblems();
    ASSERT_TRUE(platform::Click(*stop));
    EXPECT_FLOAT_EQ(Axis(), 0) << "expected HandleInput(0.5) to stop, got " << Axis();
    EXPECT_TRUE(platform::TakeLoggedProblems().empty());
}

TEST_F(AxisHandlerTest, ListensOnlyWhileEnabled) {
    handler->SetEnabled(false);
    bar->SetValue(1);
    EXPECT_EQ(Axis(), 0) << "a disabled handler must not write";
    // Renamed while disabled, because the axis is registered when the handler is enabled.
    handler->axisName = "Throttle";
    handler->SetEnabled(true);
    EXPECT_TRUE(s.engine.input().Axes().Exists("Throttle"));
    bar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Axis("Throttle"), -0.5f);
    EXPECT_EQ(Axis(), 0) << "the old axis is no longer written";
}

// The handler is added before its Scrollbar on one object and without any on the other, so the bar
// cannot be required at the moment the handler is added.
TEST(AxisHandler, FindsAScrollbarAddedAfterItAndSkipsAMissingOne) {
    UiScene s;
    GameObject* canvas = s.MakeCanvas("HUD");
    GameObject* late = s.Panel(canvas, "Late", {});
    late->AddComponent<AxisScrollbarHandler>();
    auto* bar = late->AddComponent<Scrollbar>();
    GameObject* bare = s.Panel(canvas, "Bare", {});
    auto* alone = bare->AddComponent<AxisScrollbarHandler>();
    alone->axisName = "Horizontal";
    // Emptied before the frames run; what is counted below was logged during them or by SetValue.
    platform::TakeLoggedProblems();
    // Three frames with one expected warning also show that it is not repeated each frame.
    s.Frame(3);

    bar->SetValue(1);
    EXPECT_FLOAT_EQ(s.engine.input().Axes().Get("Vertical"), 1);
    auto problems = platform::TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u) << "expected one warning for the handler without a bar";
    EXPECT_NE(problems[0].text.find("HUD/Bare"), std::string::npos) << problems[0].text;
    // Writing the axis needs no bar: 2 × 0 - 1 = -1.
    alone->HandleInput(0);
    EXPECT_FLOAT_EQ(s.engine.input().Axes().Get("Horizontal"), -1) << "HandleInput still works";
}

} // namespace
