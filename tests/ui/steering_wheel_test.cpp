// The on-screen steering wheel: turned by a finger about its centre, held at its limit,
// springing back at its release speed in game time, a dead zone round the centre, the sense
// of a turn, sweeps across the top and the bottom, the drawn rotation, and the keyboard.
#include "platform/math/Mathf.h"
#include "platform/ui/SteeringWheel.h"
#include "ui/UiTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using platform::GameObject;
using platform::RectTransform;
using platform::SteeringWheel;
using platform::Vec2;
using uitest::UiScene;

constexpr float kTolerance = 1e-3f;

// A point `radius` pixels from the wheel's centre (960, 540), `degrees` clockwise from up.
Vec2 Around(float degrees, float radius = 100) {
    const float a = degrees * platform::Mathf::Deg2Rad;
    return {960 + radius * std::sin(a), 540 + radius * std::cos(a)};
}

// A 300 x 300 wheel in the middle of a 1920 x 1080 screen, with the default tuning.
struct WheelScene {
    WheelScene() {
        object = s.Panel(s.MakeCanvas("HUD"), "Wheel",
                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0}});
        wheel = object->AddComponent<SteeringWheel>();
        s.Frame();
    }
    // Clockwise from the top, over the bottom and up the left side, past the limit.
    void TurnToTheLimit() {
        s.Down(Around(0));
        for (float d : {30.0f, 90.0f, 150.0f, 175.0f, 200.0f, 230.0f}) {
            s.Drag(Around(d));
        }
    }
    float DrawnZ() const { return object->transform().localEulerAngles().z; }

    UiScene s;
    GameObject* object = nullptr;
    SteeringWheel* wheel = nullptr;
};

TEST(SteeringWheel, FollowsTheFingerToItsLimitAndHoldsThere) {
    WheelScene w;
    w.s.Down(Around(0));
    EXPECT_TRUE(w.wheel->IsHeld());
    // Over the bottom and up the left side it goes on turning clockwise, until the limit.
    struct Step {
        float degrees, angle;
    };
    for (Step st :
         {Step{30, 30}, Step{90, 90}, Step{150, 150}, Step{175, 175}, Step{195, 195}, Step{230, 200}}) {
        w.s.Drag(Around(st.degrees));
        EXPECT_NEAR(w.wheel->Angle(), st.angle, kTolerance)
            << "finger at " << st.degrees << ": expected " << st.angle << ", got " << w.wheel->Angle();
    }
    w.s.Frame(120);
    EXPECT_NEAR(w.wheel->Angle(), 200, kTolerance) << "a held wheel does not spring back";
    EXPECT_NEAR(w.wheel->Value(), 1, 1e-5f);
    EXPECT_TRUE(w.wheel->IsHeld());

    // A second thumb on the wheel does not turn it.
    w.s.Down(Around(90), 1);
    w.s.Drag(Around(150), 1);
    w.s.Up(Around(150), 1);
    EXPECT_NEAR(w.wheel->Angle(), 200, kTolerance)
        << "expected the first finger's wheel, got " << w.wheel->Angle();
    EXPECT_TRUE(w.wheel->IsHeld());

    // The excess beyond the limit is not wound up: turning back counts at once.
    w.s.Drag(Around(200));
    EXPECT_NEAR(w.wheel->Angle(), 170, kTolerance);
}

TEST(SteeringWheel, LetGoItReturnsLinearlyToZeroAndStays) {
    WheelScene w;
    w.TurnToTheLimit();
    w.s.Up(Around(230)); // this frame already turns it back by one step
    EXPECT_FALSE(w.wheel->IsHeld());
    struct Case {
        int framesSinceRelease;
        float angle;
    };
    int done = 1;
    for (Case c : {Case{1, 200 - 200.0f / 60}, Case{30, 100}, Case{45, 50}, Case{59, 200.0f / 60},
                   Case{60, 0}, Case{180, 0}}) {
        w.s.Frame(c.framesSinceRelease - done);
        done = c.framesSinceRelease;
        EXPECT_NEAR(w.wheel->Angle(), c.angle, kTolerance)
            << "after " << c.framesSinceRelease << " frames at 200 degrees/s: expected " << c.angle
            << ", got " << w.wheel->Angle();
    }
    EXPECT_EQ(w.wheel->Angle(), 0) << "it lands exactly on 0, not beyond";
    EXPECT_NEAR(platform::Mathf::DeltaAngle(w.DrawnZ(), 0), 0, kTolerance);
}

TEST(SteeringWheel, MovesNearTheCentreOnlyMoveTheReference) {
    WheelScene w;
    w.s.Down(Around(0, 15));
    // Once round well inside the 20-pixel dead zone, then along its edge to the right (whole
    // pixels, so the edge is exactly 20 away).
    std::vector<Vec2> path;
    for (float d = 45; d <= 360; d += 45) {
        path.push_back(Around(d, 15));
    }
    for (Vec2 p : {Vec2{960, 560}, Vec2{940, 540}, Vec2{960, 520}, Vec2{980, 540}}) {
        path.push_back(p);
    }
    for (Vec2 p : path) {
        w.s.Drag(p);
        ASSERT_EQ(w.wheel->Value(), 0) << "finger at (" << p.x << ", " << p.y
                                       << ") inside the dead zone: expected 0, got " << w.wheel->Value();
    }
    // Out along the same direction: the reference followed the finger, so nothing jumps.
    w.s.Drag(Around(90, 100));
    EXPECT_NEAR(w.wheel->Angle(), 0, kTolerance) << "expected no jump leaving the dead zone";
    w.s.Drag(Around(120, 20.5f)); // just outside counts
    EXPECT_NEAR(w.wheel->Angle(), 30, kTolerance);
}

TEST(SteeringWheel, TheWayRoundGivesTheSenseAndThePictureTurnsWithIt) {
    struct Case {
        const char* name;
        float press, drag, angle;
    };
    const Case cases[] = {
        {"right side, clockwise", 0, 90, 90},  {"left side, counter-clockwise", 0, 270, -90},
        {"right side, back up", 90, 30, -60},  {"left side, going down", 270, 240, -30},
        {"left side, going up", 240, 300, 60},
    };
    for (const Case& c : cases) {
        WheelScene w;
        w.s.Down(Around(c.press));
        w.s.Drag(Around(c.drag));
        EXPECT_NEAR(w.wheel->Angle(), c.angle, kTolerance)
            << c.name << ": expected " << c.angle << ", got " << w.wheel->Angle();
        EXPECT_NEAR(w.wheel->Value(), c.angle / 200, 1e-5f) << c.name;
        EXPECT_NEAR(platform::Mathf::DeltaAngle(w.DrawnZ(), -c.angle), 0, kTolerance)
            << c.name << ": expected a local z rotation of " << -c.angle << ", got " << w.DrawnZ();

        // The picture's top-left corner, (-150, 150) from the centre, turned clockwise by the angle.
        Vec2 corners[4];
        w.object->GetComponent<RectTransform>()->GetWorldCorners(corners);
        const float a = c.angle * platform::Mathf::Deg2Rad;
        const Vec2 expected{960 + (-150 * std::cos(a) + 150 * std::sin(a)),
                            540 + (150 * std::sin(a) + 150 * std::cos(a))};
        EXPECT_NEAR(corners[3].x, expected.x, 0.05f) << c.name;
        EXPECT_NEAR(corners[3].y, expected.y, 0.05f) << c.name;
    }
}

TEST(SteeringWheel, SweepsAcrossTheTopOrTheBottomTurnItByTheWholeSweep) {
    // A thumb sliding straight across, 100 pixels above or below the centre, from x offset
    // `from` to `to` in steps of `step` pixels: the wheel turns by the angle swept, whichever
    // way and however the steps fall about the centre column.
    struct Sweep {
        const char* name;
        float y, from, to, step;
    };
    const Sweep sweeps[] = {
        {"top, left to right, 20 px steps", 100, -60, 60, 20},
        {"top, right to left, 20 px steps", 100, 60, -60, 20},
        {"top, left to right, 40 px steps (none on the centre column)", 100, -60, 60, 40},
        {"top, left to right in one step", 100, -60, 60, 120},
        {"top, from the right onto the centre column", 100, 20, 0, 20},
        {"top, from the centre column to the left", 100, 0, -40, 20},
        {"bottom, right to left, 20 px steps", -100, 60, -60, 20},
        {"bottom, left to right, 30 px steps", -100, -60, 60, 30},
    };
    for (const Sweep& c : sweeps) {
        WheelScene w;
        const auto at = [&](float x) { return Vec2{960 + x, 540 + c.y}; };
        w.s.Down(at(c.from));
        const float sense = c.to > c.from ? 1.0f : -1.0f;
        for (float x = c.from + sense * c.step; sense * (x - c.to) <= 0.01f; x += sense * c.step) {
            w.s.Drag(at(x));
        }
        // Clockwise from up; at the bottom the angles wrap, so the turn is taken the short way.
        const float start = std::atan2(c.from, c.y) * platform::Mathf::Rad2Deg;
        const float end = std::atan2(c.to, c.y) * platform::Mathf::Rad2Deg;
        const float expected = platform::Mathf::DeltaAngle(start, end);
        EXPECT_NEAR(w.wheel->Angle(), expected, 0.01f)
            << c.name << ": expected " << expected << ", got " << w.wheel->Angle();
    }
}

TEST(SteeringWheel, KeysTurnItAtTheReleaseSpeed) {
    struct Case {
        const char* key;
        float sense;
    };
    for (Case c : {Case{"right", 1}, Case{"d", 1}, Case{"left", -1}, Case{"a", -1}}) {
        WheelScene w;
        w.s.engine.input().FeedKey(c.key, true);
        w.s.Frame(30);
        EXPECT_NEAR(w.wheel->Angle(), 100 * c.sense, kTolerance)
            << c.key << " held 0.5 s: expected " << 100 * c.sense << ", got " << w.wheel->Angle();
        w.s.Frame(60);
        EXPECT_NEAR(w.wheel->Angle(), 200 * c.sense, kTolerance) << c.key << ": held to the limit";
        EXPECT_FALSE(w.wheel->IsHeld()) << "keys are not a finger";
        w.s.engine.input().FeedKey(c.key, false);
        w.s.Frame(60);
        EXPECT_NEAR(w.wheel->Angle(), 0, kTolerance) << c.key << ": let go, it springs back in 1 s";
    }
}

TEST(SteeringWheel, CurrentIsTheLatestEnabledWheelWhileItLasts) {
    UiScene s;
    json wheel = {{"name", "Wheel"},
                  {"components",
                   {{{"type", "RectTransform"}, {"sizeDelta", {300, 300}}},
                    {{"type", "Image"}},
                    {{"type", "SteeringWheel"}, {"maximumSteeringAngle", 90}, {"deadZone", 10}}}}};
    json hud = {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", json::array({wheel})}};
    ASSERT_TRUE(s.engine.LoadSceneJson({{"objects", json::array({hud})}}, "Harbour"))
        << s.engine.LastLoadError();
    s.Frame();
    SteeringWheel* fromData = SteeringWheel::Current();
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(fromData->maximumSteeringAngle, 90);
    s.Down(Around(0));
    s.Drag(Around(90));
    EXPECT_NEAR(fromData->Value(), 1, 1e-4f) << "90 degrees of a 90-degree wheel";

    ASSERT_TRUE(s.engine.LoadSceneJson({{"objects", json::array()}}, "Open Sea")) << s.engine.LastLoadError();
    s.Frame();
    EXPECT_EQ(SteeringWheel::Current(), nullptr) << "the wheel left with its scene";

    GameObject* a = s.Panel(s.MakeCanvas("HUD"), "A", {});
    auto* first = a->AddComponent<SteeringWheel>();
    auto* second = s.Panel(s.engine.world().FindPath("HUD"), "B", {})->AddComponent<SteeringWheel>();
    EXPECT_EQ(SteeringWheel::Current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(SteeringWheel::Current(), nullptr) << "cleared, not handed to another wheel";
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(SteeringWheel::Current(), first);
}

} // namespace
