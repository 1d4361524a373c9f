// The keyboard on on-screen controls: a key presses a button as a click would, and held keys
// move a lever with its change handlers running, on real time, but not while paused.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/time/Time.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/ValueKeys.h"

namespace {

using uitest::Layout;
using uitest::UiScene;

// Each test builds a canvas with one control, feeds key states into the engine's input and steps
// frames so that the components can react, then reads the click count, the bar's value or the
// input axis. A key fed as down stays down over the following frames until it is fed as up. The
// expected numbers build on one another, so a step cannot be moved or dropped without working out
// the later values again.
TEST(ButtonKeyTest, TheKeyClicksOnlyAButtonThatCouldBeClicked) {
    UiScene s;
    auto* canvas = s.MakeCanvas("HUD");
    auto* stop = s.Panel(canvas, "Stop", Layout{});
    auto* button = stop->AddComponent<platform::Button>();
    stop->AddComponent<platform::ButtonKey>()->key = "space";
    int clicks = 0;
    button->AddClickListener([&] { ++clicks; });

    // The frame between the two feeds lets the key be seen down; the frame after the release ends
    // the press, so the next one counts as new.
    auto press = [&] {
        s.engine.input().FeedKey("space", true);
        s.Frame();
        s.engine.input().FeedKey("space", false);
        s.Frame();
    };
    press();
    EXPECT_EQ(clicks, 1);
    s.engine.input().FeedKey("space", true);
    s.Frame(10);
    EXPECT_EQ(clicks, 2) << "held down, it clicks once";
    s.engine.input().FeedKey("space", false);
    s.Frame();

    button->interactable = false;
    press();
    // Made clickable again before it is hidden, so that being hidden is the only reason left for
    // the second press to be ignored.
    button->interactable = true;
    stop->SetActive(false);
    press();
    EXPECT_EQ(clicks, 2) << "a disabled or hidden button ignores its key";
}

TEST(ValueKeysTest, HeldKeysMoveTheLeverAndItsAxisButNotWhilePaused) {
    UiScene s;
    auto* canvas = s.MakeCanvas("HUD");
    auto* lever = s.Panel(canvas, "Throttle", Layout{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 400}, {0, 0}});
    auto* bar = lever->AddComponent<platform::Scrollbar>();
    bar->direction = platform::UiDirection::BottomToTop;
    bar->value = 0.5f;
    lever->AddComponent<platform::AxisScrollbarHandler>()->axisName = "Vertical";
    auto* keys = lever->AddComponent<platform::ValueKeys>();
    keys->increaseKeys = {"w", "up"};
    keys->decreaseKeys = {"s"};
    keys->speed = 0.6f;
    s.Frame();

    s.engine.input().FeedKey("up", true);
    s.Frame(30); // half a second
    s.engine.input().FeedKey("up", false);
    s.Frame();
    // 0.5 + 0.6 a second x 0.5 s = 0.8. "up" is the second key in its list, so any listed key will
    // do, not just the first.
    EXPECT_NEAR(bar->value, 0.8f, 0.03f);
    // The bar's 0 to 1 becomes an axis of -1 to 1: 2 x 0.8 - 1 = 0.6, with twice the bar's
    // tolerance as the slope is 2.
    EXPECT_NEAR(s.engine.input().GetAxis("Vertical"), 0.6f, 0.06f) << "the axis handler hears the keys";

    // In game time this half second would be 0.005 s and move the bar by only 0.003; in real time
    // it moves the full 0.3, back to 0.5.
    platform::Time::SetTimeScale(0.01f);
    s.engine.input().FeedKey("s", true);
    s.Frame(30);
    s.engine.input().FeedKey("s", false);
    s.Frame();
    EXPECT_NEAR(bar->value, 0.5f, 0.03f) << "a slowed game still answers at the real rate";

    platform::Time::SetTimeScale(0);
    s.engine.input().FeedKey("w", true);
    s.Frame(30);
    s.engine.input().FeedKey("w", false);
    s.Frame();
    EXPECT_NEAR(bar->value, 0.5f, 0.03f) << "paused, the keys do nothing";
    // The time scale is set through a static call, not on this scene, so it is put back to normal
    // at the end.
    platform::Time::SetTimeScale(1);
}

} // namespace
