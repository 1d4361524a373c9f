// Dragged controls: slider and scrollbar values from finger movement, with and without
// notification, custom pointer handlers, and several fingers on several controls at once.
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "ui/UiProbe.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::GameObject;
using platform::RectTransform;
using platform::Scrollbar;
using platform::Slider;
using platform::UiDirection;
using uitest::Joined;
using uitest::Layout;
using uitest::UiProbe;
using uitest::UiScene;

// Takes over the parent's rectangle. The controls then move the anchors of their fill and handle
// inside it.
const Layout kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// A 400 x 40 slider from 0 to 10 centred at (960, 540): x 760 … 1160, a handle 40 wide.
Slider* MakeSlider(UiScene& s, GameObject* canvas, const Layout& where) {
    // The root is a Panel so that the bare track catches presses, while the two areas are plain
    // Elements that let them through. The pieces are placed once a frame has run or the value is
    // set, so callers run a frame before touching the slider.
    GameObject* root = s.Panel(canvas, "Volume", where);
    auto* slider = root->AddComponent<Slider>();
    GameObject* fillArea = s.Element(root, "Fill Area", kFill);
    GameObject* fill = s.Panel(fillArea, "Fill", kFill);
    GameObject* handleArea = s.Element(root, "Handle Area", kFill);
    // Both anchors share one x, so the width stays 40 while the height follows the track. The
    // slider moves that x to the value's share of the track, which centres the handle on it.
    GameObject* handle = s.Panel(handleArea, "Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {40, 0}, {0, 0}});
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    return slider;
}

TEST(UiSlider, DraggingSetsTheValueAndNotifies) {
    UiScene s;
    GameObject* canvas = s.MakeCanvas("HUD");
    Slider* slider = MakeSlider(s, canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0}});
    std::vector<float> seen;
    // Records the notified values in order, so the test can count the notifications as well as
    // read them.
    slider->AddValueListener([&](float v) { seen.push_back(v); });
    s.Frame();

    s.Down({760, 540}); // on the handle at 0
    // 300 of the 400 pixels is 0.75 of the range, 7.5 out of 10.
    s.Drag({1060, 540});
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.75f) << "the fill ends at the value";
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.75f);
    s.Drag({1400, 700}); // past the end, off the slider: still this finger's slider
    EXPECT_FLOAT_EQ(slider->value, 10);
    s.Up({1400, 700});
    // Two entries: pressing the handle and lifting the finger notify nothing, and the value past
    // the end arrives already clamped.
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 10}));

    // Pressing the track away from the handle jumps; whole numbers round.
    slider->wholeNumbers = true;
    // The handle stands at the far end, x 1140 … 1180, so this press is on the track: 110 / 400 ×
    // 10 = 2.75.
    s.Down({870, 540});
    s.Up({870, 540});
    EXPECT_FLOAT_EQ(slider->value, 3) << "2.75 rounds to 3";
}

TEST(UiSlider, GrabbingTheHandleKeepsTheGripPoint) {
    UiScene s;
    Slider* slider =
        MakeSlider(s, s.MakeCanvas("HUD"), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0}});
    slider->SetValueWithoutNotify(5);
    s.Frame();
    // The handle covers x 940 … 980, so the press grabs it and the 15 pixels are remembered.
    s.Down({975, 540}); // 15 right of the handle's centre at 960
    EXPECT_FLOAT_EQ(slider->value, 5) << "a press on the handle does not move it";
    // 1075 less the grip of 15 is 1060, which gives 7.5. Without the grip the handle would jump
    // under the finger and the value would be 7.875.
    s.Drag({1075, 540});
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
}

TEST(UiSlider, SetValueWithoutNotifyRunsNoHandler) {
    UiProbe::Register();
    UiScene s;
    Slider* slider =
        MakeSlider(s, s.MakeCanvas("HUD"), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {0, 0}});
    GameObject* probeObject = s.engine.world().Create("Probe");
    auto* probe = probeObject->AddComponent<UiProbe>();
    // Two handlers from data: "Value" receives the slider's new value, while "Count" has its own
    // fixed argument, 4.
    slider->onValueChanged.push_back({probeObject, "", "Value", "", true});
    slider->onValueChanged.push_back({probeObject, "", "Count", "4", true});
    int codeCalls = 0;
    slider->AddValueListener([&](float) { ++codeCalls; });

    slider->SetValueWithoutNotify(2);
    EXPECT_FLOAT_EQ(slider->value, 2);
    // 2 of 10. The handle moves within the call; no frame runs in between.
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.2f);
    EXPECT_TRUE(probe->calls.empty()) << Joined(probe->calls);
    EXPECT_EQ(codeCalls, 0);

    slider->SetValue(2);
    EXPECT_EQ(codeCalls, 0) << "an unchanged value is no change";
    // Clamped before it is passed on, so the handlers receive 10 and not 12.
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->value, 10);
    EXPECT_EQ(Joined(probe->calls), "[Value:10.0, Count:4]") << "an empty argument passes the value";
    EXPECT_EQ(codeCalls, 1);
}

// A 40 x 400 bottom-to-top scrollbar centred at (960, 540): track y 340 … 740.
Scrollbar* MakeScrollbar(UiScene& s, GameObject* canvas, UiDirection direction, float size) {
    // Works like MakeSlider, with one area and no fill. The bar itself sets the handle's extent
    // from `size` by moving its anchors along the track, so the handle's own layout is just the
    // full area.
    GameObject* root =
        s.Panel(canvas, "Scroll", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 400}, {0, 0}});
    auto* bar = root->AddComponent<Scrollbar>();
    GameObject* area = s.Element(root, "Sliding Area", kFill);
    GameObject* handle = s.Panel(area, "Handle", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    bar->handleRect = handle->GetComponent<RectTransform>();
    bar->direction = direction;
    // The share of the track that the handle covers, 0 … 1. What is left over is the distance the
    // handle can travel.
    bar->size = size;
    return bar;
}

TEST(UiScrollbar, DraggingTheHandleMovesTheValueByTheFreeTrack) {
    UiScene s;
    Scrollbar* bar = MakeScrollbar(s, s.MakeCanvas("HUD"), UiDirection::BottomToTop, 0.25f);
    std::vector<float> seen;
    bar->AddValueListener([&](float v) { seen.push_back(v); });
    s.Frame();
    // At value 0 the handle rests at the bottom, 0.25 × 400 = 100 high.
    EXPECT_EQ(bar->handleRect->WorldRect(), (platform::Rect{940, 340, 40, 100}));

    s.Down({960, 380}); // on the handle, 10 below its centre
    EXPECT_TRUE(seen.empty()) << "grabbing the handle does not move it";
    // The grip 10 below the centre is kept, so the move counts from press to here: 530 - 380 =
    // 150.
    s.Drag({960, 530});
    EXPECT_NEAR(bar->value, 0.5f, 1e-5f) << "150 of the 300 free pixels";
    s.Drag({960, 2000});
    EXPECT_FLOAT_EQ(bar->value, 1);
    s.Up({960, 2000});
    // One notification for each of the two drags that changed the value.
    EXPECT_EQ(seen.size(), 2u);

    bar->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(seen.size(), 2u);
    // The handle's lower anchor covers the free part alone: 0.25 × (1 - 0.25) = 0.1875.
    EXPECT_NEAR(bar->handleRect->anchorMin.y, 0.1875f, 1e-6f);

    // Five steps are the values 0, 0.25, 0.5, 0.75 and 1.
    bar->numberOfSteps = 5;
    // At 0.25 the handle covers y 415 … 515. Centring it at 365 would mean (365 - 390) / 300,
    // about -0.08.
    s.Down({960, 365}); // on the track below the handle: the handle centres there
    s.Up({960, 365});
    EXPECT_FLOAT_EQ(bar->value, 0) << "-0.08 clamps and snaps to the first step";
    // The handle is back at y 340 … 440, so this is the track above it: (560 - 390) / 300 is about
    // 0.567, nearest to 0.5.
    s.Down({960, 560});
    s.Up({960, 560});
    EXPECT_FLOAT_EQ(bar->value, 0.5f) << "0.567 snaps to the middle step";
}

TEST(UiScrollbar, TopToBottomStartsAtTheTop) {
    UiScene s;
    Scrollbar* bar = MakeScrollbar(s, s.MakeCanvas("HUD"), UiDirection::TopToBottom, 0.5f);
    s.Frame();
    // Value 0 puts the handle, half of the 400, against the upper end: y 540 … 740.
    EXPECT_EQ(bar->handleRect->WorldRect(), (platform::Rect{940, 540, 40, 200}));
    s.Down({960, 640});
    // Moving down raises the value here: 100 of the 200 free pixels is 0.5.
    s.Drag({960, 540});
    EXPECT_NEAR(bar->value, 0.5f, 1e-5f);
}

// A control that follows its finger, as a steering wheel does.
class Wheel : public platform::Component, public platform::IPointerHandler {
public:
    // The calls in the order they came, compared as one joined text.
    std::vector<std::string> events;
    // The sum of the deltas. It matches the finger's whole path only if each event carries the
    // movement since the one before.
    platform::Vec2 travelled;
    void OnPointerDown(const platform::PointerEvent& e) override { events.push_back("down"); }
    void OnDrag(const platform::PointerEvent& e) override {
        events.push_back("drag");
        travelled += e.delta;
    }
    void OnPointerUp(const platform::PointerEvent& e) override { events.push_back("up"); }
    void OnPointerClick(const platform::PointerEvent& e) override { events.push_back("click"); }
};

TEST(UiPointer, TwoFingersWorkTwoControlsIndependently) {
    UiScene s;
    GameObject* canvas = s.MakeCanvas("HUD");
    // Left: a steering wheel; right: a lever (a vertical slider); top: a horn button.
    GameObject* wheelObject = s.Panel(canvas, "Wheel", {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {50, 50}});
    auto* wheel = wheelObject->AddComponent<Wheel>();
    // Hung from the bottom right corner: x 1470 … 1870, y 50 … 90.
    Slider* lever = MakeSlider(s, canvas, {{1, 0}, {1, 0}, {1, 0}, {400, 40}, {-50, 50}});
    lever->direction = UiDirection::LeftToRight;
    GameObject* horn = s.Panel(canvas, "Horn", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 200}, {0, -50}});
    int honks = 0;
    horn->AddComponent<platform::Button>()->AddClickListener([&] { ++honks; });
    s.Frame();
    const platform::Rect leverRect = lever->GetComponent<RectTransform>()->WorldRect();

    // Fed directly, as Down, Drag and Up would run a frame for each touch and the fingers would no
    // longer act together.
    auto& input = s.engine.input();
    input.FeedTouch(0, platform::TouchPhase::Began, {250, 250});
    // Away from the handle at the left end, so the press jumps to 2.5 and the handle is centred
    // under the finger.
    input.FeedTouch(1, platform::TouchPhase::Began, {leverRect.x + 100, 70});
    s.Frame();
    input.FeedTouch(0, platform::TouchPhase::Moved, {330, 250});
    input.FeedTouch(1, platform::TouchPhase::Moved, {leverRect.x + 300, 70});
    // The horn covers y 830 … 1030. Its press starts in the same frame in which the other two
    // fingers are dragging.
    input.FeedTouch(2, platform::TouchPhase::Began, {960, 930});
    s.Frame();
    input.FeedTouch(0, platform::TouchPhase::Moved,
                    {900, 600}); // far off the wheel: still the wheel's finger
    // The horn's finger lifts while the wheel is still held, so a release must end that finger's
    // press alone.
    input.FeedTouch(2, platform::TouchPhase::Ended, {960, 930});
    s.Frame();
    input.FeedTouch(0, platform::TouchPhase::Ended, {900, 600});
    input.FeedTouch(1, platform::TouchPhase::Ended, {leverRect.x + 300, 70});
    s.Frame();

    EXPECT_EQ(uitest::Joined(wheel->events), "[down, drag, drag, up]") << "lifted off the wheel: no click";
    // 80 + 570 across and 0 + 350 up, with the second move counted although it ended off the
    // wheel.
    EXPECT_EQ(wheel->travelled, (platform::Vec2{650, 350}));
    // 300 of the lever's 400 pixels, unaffected by the other two fingers.
    EXPECT_FLOAT_EQ(lever->value, 7.5f);
    EXPECT_EQ(honks, 1);
}

} // namespace
