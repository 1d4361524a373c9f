// The game's other player controls: the on-screen stick (clamped throw per allowed axis, in
// screen pixels under any canvas scaling, home on release) and the tilt steering (clamped,
// flipped, low-pass filtered device acceleration).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "ship/AccelerometerMovement.h"
#include "ship/ControlBehaviours.h"
#include "ship/JoystickMobile.h"
#include "ui/UiTestSupport.h"

namespace {

using game::AccelerometerMovement;
using game::JoystickMobile;
using nlohmann::json;
using platform::GameObject;
using platform::RectTransform;
using platform::Vec2;
using platform::Vec3;
using uitest::UiScene;

// An 80 x 80 knob anchored at the canvas's bottom left, 300 x 200 units in.
json StickScene(const std::string& axes) {
    // With the anchors in the corner, the knob's centre on screen is its position times the canvas
    // scale: (300, 200) at a width of 1920 and (150, 100) at 960.
    json knob = {
        {"name", "Knob"},
        {"position", {300, 200, 0}},
        {"components",
         {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"sizeDelta", {80, 80}}},
          {{"type", "Image"}},
          {{"type", "JoystickMobile"}, {"axesToUse", axes}}}}};
    // The names HUD and Knob form the path by which Stick finds the knob after loading.
    json hud = {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", json::array({knob})}};
    return {{"objects", json::array({hud})}};
}

// Loads the one-knob scene and keeps pointers into it. The scene owns both objects, so the
// pointers are valid only while this struct lives. They stay null if loading fails, so a test must
// check the stick before using it.
struct Stick {
    Stick(const std::string& axes, int width, int height) : s(width, height) {
        // The component types must be registered before the scene is loaded, since the JSON names
        // JoystickMobile only as text.
        game::RegisterControlBehaviours();
        if (!s.engine.LoadSceneJson(StickScene(axes), "Stick")) {
            ADD_FAILURE() << s.engine.LastLoadError();
            return;
        }
        // One frame lets the stick start, which is when it takes its home position and range from
        // the layout.
        s.Frame();
        knob = s.engine.world().FindPath("HUD/Knob");
        stick = knob->GetComponent<JoystickMobile>();
    }
    // In screen pixels, so it can be compared directly with the finger positions whatever the
    // canvas scale.
    Vec2 KnobOnScreen() const { return knob->GetComponent<RectTransform>()->WorldRect().center(); }

    UiScene s;
    GameObject* knob = nullptr;
    JoystickMobile* stick = nullptr;
};

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << ": expected x " << expected.x << ", got " << actual.x;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << ": expected y " << expected.y << ", got " << actual.y;
}

TEST(JoystickMobile, TheKnobFollowsTheFingerOnItsAxesWithinTheRange) {
    // The knob position and the output expected after the finger is dragged to one point.
    struct Step {
        Vec2 finger, knob, delta;
    };
    struct Case {
        const char* axes;
        int width, height;
        bool useX, useY;
        int range;
        Vec2 start; // the knob's centre on screen
        std::vector<Step> steps;
    };
    // The range at a width of 1920: 1920 / 8. The output is the knob's offset divided by it, with
    // x negated and y not: 50 pixels to the right give an x of -50 / 240.
    const float r = 240;
    // Offsets are whole pixels, truncated towards the start (350.7 gives 50, 199.2 gives 0).
    const std::vector<Step> both = {{{350.7f, 199.2f}, {350, 200}, {-50 / r, 0}},
                                    {{1000, -100}, {540, -40}, {-1, -1}},
                                    {{190.5f, 390}, {191, 390}, {109 / r, 190 / r}}};
    // The same fingers as above, but x stays at its start and gives 0, so movement along the
    // barred axis must not leak into the output.
    const std::vector<Step> vertical = {{{350.7f, 199.2f}, {300, 200}, {0, 0}},
                                        {{1000, -100}, {300, -40}, {0, -1}},
                                        {{190.5f, 390}, {300, 390}, {0, 190 / r}}};
    const std::vector<Step> horizontal = {{{350.7f, 199.2f}, {350, 200}, {-50 / r, 0}},
                                          {{1000, -100}, {540, 200}, {-1, 0}},
                                          {{190.5f, 390}, {191, 200}, {109 / r, 0}}};
    // Half the reference width: the canvas draws at half scale, the throw stays in pixels.
    const std::vector<Step> halfScale = {{{200.9f, 40}, {200, 40}, {-50.0f / 120, -60.0f / 120}},
                                         {{0, 400}, {30, 220}, {1, 1}}};
    const std::vector<Case> cases = {
        {"Both", 1920, 1080, true, true, 240, {300, 200}, both},
        {"OnlyVertical", 1920, 1080, false, true, 240, {300, 200}, vertical},
        {"OnlyHorizontal", 1920, 1080, true, false, 240, {300, 200}, horizontal},
        {"Both", 960, 540, true, true, 120, {150, 100}, halfScale},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.axes) + " at " + std::to_string(c.width);
        Stick k(c.axes, c.width, c.height);
        ASSERT_NE(k.stick, nullptr) << name;
        EXPECT_EQ(k.stick->MovementRange, c.range) << name << ": an eighth of the screen width";
        EXPECT_EQ(k.stick->m_UseX, c.useX) << name;
        EXPECT_EQ(k.stick->m_UseY, c.useY) << name;
        ExpectNear({k.stick->m_StartPos.x, k.stick->m_StartPos.y}, c.start, name + " start");

        // The output is static and shared by all sticks, so it is set to a value no press would
        // give; if it survives the press, pressing wrote nothing.
        JoystickMobile::delta = {0.25f, 0.25f};
        k.s.Down(c.start);
        ExpectNear(JoystickMobile::delta, {0.25f, 0.25f}, name + " pressing does nothing");
        // The drags follow one another without a release, and each offset is measured from the
        // start, not from the previous finger position.
        for (const Step& st : c.steps) {
            k.s.Drag(st.finger);
            const std::string at =
                name + ", finger at " + std::to_string(st.finger.x) + ", " + std::to_string(st.finger.y);
            ExpectNear(k.KnobOnScreen(), st.knob, at + ": knob");
            ExpectNear(JoystickMobile::delta, st.delta, at + ": delta");
        }
        k.s.Up(c.steps.back().finger);
        ExpectNear(k.KnobOnScreen(), c.start, name + " released: knob home");
        ExpectNear(JoystickMobile::delta, {0, 0}, name + " released: delta");
    }
}

TEST(JoystickMobile, SwitchedOffMidDragItLeavesNoInputBehind) {
    Stick k("Both", 1920, 1080);
    ASSERT_NE(k.stick, nullptr);
    k.s.Down({300, 200});
    k.s.Drag({420, 320});
    // The finger is 120 pixels right and up of the start, half of the 240 range, hence -0.5 and
    // 0.5.
    ExpectNear(JoystickMobile::delta, {-0.5f, 0.5f}, "dragged");
    const platform::StaticFieldInfo* field =
        platform::TypeRegistry::Global().FindStatic("JoystickMobile.delta");
    ASSERT_NE(field, nullptr) << "delta is readable by name";

    // The finger is still down, so no release comes to clear the static output. Disabling has to
    // do it, or the last steering would stay on.
    k.stick->SetEnabled(false);
    ExpectNear(JoystickMobile::delta, {0, 0}, "disabled");
    ExpectNear(k.KnobOnScreen(), {300, 200}, "disabled: knob home");
    k.s.Drag({500, 500});
    ExpectNear(JoystickMobile::delta, {0, 0}, "a disabled stick ignores the finger");
}

class AccelerometerTest : public ::testing::Test {
protected:
    // The reading is fed before the component is added, because the filter takes its first value
    // from the device at that moment.
    AccelerometerMovement* Make(Vec3 deviceReading) {
        game::RegisterControlBehaviours();
        s.engine.input().FeedAcceleration(deviceReading);
        return s.engine.world().Create("Tilt")->AddComponent<AccelerometerMovement>();
    }
    UiScene s;
};

TEST_F(AccelerometerTest, SteeringIsTheOffsetFromZeroClampedAndFlipped) {
    // The input is (zero - y) * sensitiveness, held to -1..1 and negated when flipped. With zero
    // 0.2 and y 0.5 it is -0.3; with sensitiveness 2, y 0.25 and the flip it is 0.5.
    struct Case {
        float zero, sensitiveness, y;
        bool flipped;
        float expected;
    };
    for (Case c : {Case{0, 1, -3, false, 1}, Case{0, 1, -3, true, -1}, Case{0, 1, 3, false, -1},
                   Case{0.2f, 1, 0.5f, false, -0.3f}, Case{0, 2, 0.25f, true, 0.5f}}) {
        // Each case needs a scene of its own so that its filter starts at that case's reading
        // rather than at an earlier one.
        UiScene fresh;
        game::RegisterControlBehaviours();
        fresh.engine.input().FeedAcceleration({0.1f, c.y, -0.9f});
        auto* tilt = fresh.engine.world().Create("Tilt")->AddComponent<AccelerometerMovement>();
        // The settings go in after the component exists and no frame is run before the call, since
        // OnStart would put sensitiveness back to 1.
        tilt->accel_y_zero = c.zero;
        tilt->sensitiveness = c.sensitiveness;
        tilt->isFliped = c.flipped;
        // The filter starts at the reading and the reading holds, so the smoothed y is c.y.
        const float got = tilt->GetAccelerometerInput();
        EXPECT_NEAR(got, c.expected, 1e-6f) << "y " << c.y << " zero " << c.zero << " flipped " << c.flipped
                                            << ": expected " << c.expected << ", got " << got;
        EXPECT_EQ(tilt->accel, got) << "the last input is kept";
    }
}

TEST_F(AccelerometerTest, TheFilterStepsTowardsTheReadingByItsFactor) {
    AccelerometerMovement* tilt = Make({0.2f, 0.4f, -1});
    ExpectNear({tilt->lowPassValue.x, tilt->lowPassValue.y}, {0.2f, 0.4f}, "starts at the reading");
    EXPECT_FLOAT_EQ(tilt->LowPassFilterFactor, 0.01666667f);

    const Vec3 reading{0.8f, -0.2f, 0};
    // The new reading arrives after the component was made, so the filter now has a distance to
    // cover.
    s.engine.input().FeedAcceleration(reading);
    struct Case {
        float factor;
        Vec3 from, to;
    };
    const Vec3 start{0.2f, 0.4f, -1};
    // The filter moves by the factor's share of the way, with the factor held to 0..1. At 0.5 the
    // x goes from 0.2 to 0.2 + 0.5 * 0.6 = 0.5; a factor of 3 lands on the reading and -1 stays at
    // the start.
    for (Case c : {Case{0.01666667f, start, start + (reading - start) * 0.01666667f},
                   Case{0.5f, start, {0.5f, 0.1f, -0.5f}}, Case{3, start, reading}, Case{-1, start, start}}) {
        // Each call changes the stored value, so it is put back before every case.
        tilt->lowPassValue = c.from;
        tilt->LowPassFilterFactor = c.factor;
        const Vec3 got = tilt->LowPassFilterAccelerometer();
        for (int i = 0; i < 3; ++i) {
            const float g = i == 0 ? got.x : i == 1 ? got.y : got.z;
            const float e = i == 0 ? c.to.x : i == 1 ? c.to.y : c.to.z;
            EXPECT_NEAR(g, e, 1e-6f) << "factor " << c.factor << ", axis " << i << ": expected " << e
                                     << ", got " << g;
        }
        EXPECT_EQ(tilt->lowPassValue, got) << "the filter keeps its state";
    }

    // These values differ from what OnStart sets, so the checks below can tell a reset from a
    // field that was left alone.
    tilt->sensitiveness = 3;
    tilt->LowPassKernelWidthInSeconds = 4;
    tilt->LowPassFilterFactor = 0.25f;
    ASSERT_TRUE(tilt->CallMethod("OnStart"));
    EXPECT_EQ(tilt->sensitiveness, 1);
    EXPECT_EQ(tilt->LowPassKernelWidthInSeconds, 1);
    // OnStart sets the smoothed value to zero, not to the reading, so a filter called after it
    // climbs from zero.
    EXPECT_EQ(tilt->lowPassValue, Vec3::Zero());
    EXPECT_EQ(tilt->LowPassFilterFactor, 0.25f) << "the factor is left as set";
}

TEST_F(AccelerometerTest, TuningLabelsShowOnlyWhenAskedFor) {
    AccelerometerMovement* tilt = Make({0.3f, 0, -1});
    platform::DrawList2D list;
    s.Frame();
    s.ui.BuildOverlay(list, 1920, 1080);
    // Checked with the flag at its default, so the vertices found later can only come from
    // switching it on.
    EXPECT_TRUE(list.vertices.empty()) << "no labels unless sking";

    tilt->sking = true;
    s.Frame();
    s.ui.BuildOverlay(list, 1920, 1080);
    EXPECT_FALSE(list.vertices.empty()) << "expected the two read-outs drawn";
    for (const auto& v : list.vertices) {
        // Overlay y grows upwards, so the top 130 pixels of a 1080 high screen are those from y
        // 950 on.
        ASSERT_GE(v.y, 1080 - 130) << "the read-outs sit at the top of the screen";
    }
}

} // namespace
