// Frame-by-frame behaviour of the input model: touches, mouse, keys and virtual axes.
#include "platform/input/Input.h"
#include "platform/log/Log.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 64; // exact in binary, so times compare exactly

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    // Reached when the value is none of the enumerators. With no default label above, the compiler
    // can still warn about a phase the switch forgets.
    return "?";
}

// "%g" drops trailing zeros, so 10.0f prints as "10", and keeps six significant digits. Table
// values should stay short, since two floats that differ only beyond that would compare as equal
// text.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// One touch as "id Phase (x,y) d(dx,dy)", touches joined by "; " — compared as text so that
// a failure shows the whole frame, expected against got.
std::string Describe(int finger, TouchPhase phase, Vec2 position, Vec2 delta) {
    return std::to_string(finger) + " " + PhaseName(phase) + " (" + Num(position.x) + "," + Num(position.y) +
           ") d(" + Num(delta.x) + "," + Num(delta.y) + ")";
}

std::string Describe(const std::vector<Touch>& touches) {
    std::string out;
    for (const Touch& t : touches) {
        out += (out.empty() ? "" : "; ") + Describe(t.fingerId, t.phase, t.position, t.deltaPosition);
    }
    // An empty list needs a visible word, and the sequence test uses the same "none" when it
    // expects no touches.
    return out.empty() ? "none" : out;
}

// One host event for the touch tables. When releaseAll is set the other fields are ignored.
struct Fed {
    bool releaseAll = false;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

// Fills Fed by position, so the order of its fields matters here and in ReleaseAllFingers.
Fed F(int finger, TouchPhase phase, float x, float y) {
    return {false, finger, phase, {x, y}};
}
Fed ReleaseAllFingers() {
    return {true, 0, TouchPhase::Began, {}};
}

// One touch as a frame should report it. The delta is the movement since the position last
// reported, not since the last event fed.
struct Seen {
    int finger;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};

// A row in a touch case: what the host sends before BeginFrame, then what Touches() must hold
// after it.
struct Frame {
    std::vector<Fed> fed;   // between the previous frame and this one
    std::vector<Seen> seen; // what this frame reports, in order
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only.
struct TouchCase {
    const char* name;
    std::vector<Frame> frames;
};

constexpr TouchPhase B = TouchPhase::Began;
constexpr TouchPhase M = TouchPhase::Moved;
constexpr TouchPhase S = TouchPhase::Stationary;
constexpr TouchPhase E = TouchPhase::Ended;
constexpr TouchPhase C = TouchPhase::Canceled;

// A frame shows one phase per finger, so what does not fit waits. In SwipeBeganMovedEndedInOneGap
// the host sends (0,0), (3,4) and (9,4) at once: frame 0 shows Began at (3,4) with no delta, frame
// 1 shows Ended at (9,4) with delta (6,0), frame 2 is empty. A finger id used again starts only
// after its old touch has shown Ended, and then goes to the back of the list. ReleaseAll cancels
// fingers already shown and forgets those that never were.
const TouchCase kTouchCases[] = {
    {"BeganStationaryMovedEnded",
     {{{F(0, B, 10, 10)}, {{0, B, {10, 10}, {0, 0}}}},
      {{}, {{0, S, {10, 10}, {0, 0}}}},
      {{F(0, M, 15, 12)}, {{0, M, {15, 12}, {5, 2}}}},
      {{F(0, E, 16, 12)}, {{0, E, {16, 12}, {1, 0}}}},
      {{}, {}}}},
    {"QuickTapIsSeenOverTwoFrames",
     {{{F(0, B, 5, 5), F(0, E, 5, 5)}, {{0, B, {5, 5}, {0, 0}}}}, {{}, {{0, E, {5, 5}, {0, 0}}}}, {{}, {}}}},
    {"SwipeBeganMovedEndedInOneGap",
     {{{F(0, B, 0, 0), F(0, M, 3, 4), F(0, E, 9, 4)}, {{0, B, {3, 4}, {0, 0}}}},
      {{}, {{0, E, {9, 4}, {6, 0}}}},
      {{}, {}}}},
    {"BeganThenMovedShowsBeganAtLatestPosition",
     {{{F(0, B, 0, 0), F(0, M, 3, 4), F(0, M, 6, 8)}, {{0, B, {6, 8}, {0, 0}}}},
      {{}, {{0, S, {6, 8}, {0, 0}}}}}},
    {"SeveralMovesAddUpToOneDelta",
     {{{F(0, B, 0, 0)}, {{0, B, {0, 0}, {0, 0}}}},
      {{F(0, M, 1, 0), F(0, M, -2, 7), F(0, M, 4, 4)}, {{0, M, {4, 4}, {4, 4}}}},
      {{F(0, M, 4, 5)}, {{0, M, {4, 5}, {0, 1}}}}}},
    {"MoveBackToSamePlaceIsStationary",
     {{{F(0, B, 2, 2)}, {{0, B, {2, 2}, {0, 0}}}}, {{F(0, M, 2, 2)}, {{0, S, {2, 2}, {0, 0}}}}}},
    {"MovedForUnknownFingerBegins",
     {{{F(3, M, 7, 8)}, {{3, B, {7, 8}, {0, 0}}}}, {{F(3, M, 8, 8)}, {{3, M, {8, 8}, {1, 0}}}}}},
    {"EndForUnknownFingerIsIgnored", {{{F(4, E, 1, 1)}, {}}, {{F(4, C, 1, 1)}, {}}}},
    {"TwoFingersKeepOrderOfFirstAppearance",
     {{{F(1, B, 10, 0), F(0, B, 20, 0)}, {{1, B, {10, 0}, {0, 0}}, {0, B, {20, 0}, {0, 0}}}},
      {{F(0, M, 25, 0), F(1, E, 10, 0)}, {{1, E, {10, 0}, {0, 0}}, {0, M, {25, 0}, {5, 0}}}},
      {{F(2, B, 30, 30)}, {{0, S, {25, 0}, {0, 0}}, {2, B, {30, 30}, {0, 0}}}},
      {{F(1, B, 1, 1)}, {{0, S, {25, 0}, {0, 0}}, {2, S, {30, 30}, {0, 0}}, {1, B, {1, 1}, {0, 0}}}}}},
    {"CancelShowsOnceThenGone",
     {{{F(0, B, 4, 4)}, {{0, B, {4, 4}, {0, 0}}}}, {{F(0, C, 6, 4)}, {{0, C, {6, 4}, {2, 0}}}}, {{}, {}}}},
    {"ReusedIdAfterQuickTapIsANewTouch",
     {{{F(0, B, 1, 1), F(0, E, 1, 1)}, {{0, B, {1, 1}, {0, 0}}}},
      {{F(0, B, 9, 9)}, {{0, E, {1, 1}, {0, 0}}}},
      {{}, {{0, B, {9, 9}, {0, 0}}}},
      {{}, {{0, S, {9, 9}, {0, 0}}}}}},
    {"IdReusedWhileAnotherFingerIsDownComesLast",
     {{{F(0, B, 1, 1), F(1, B, 2, 2)}, {{0, B, {1, 1}, {0, 0}}, {1, B, {2, 2}, {0, 0}}}},
      {{F(0, E, 1, 1), F(0, B, 8, 8)}, {{0, E, {1, 1}, {0, 0}}, {1, S, {2, 2}, {0, 0}}}},
      {{}, {{1, S, {2, 2}, {0, 0}}, {0, B, {8, 8}, {0, 0}}}}}},
    {"ReleaseAllCancelsEveryFingerDown",
     {{{F(0, B, 1, 1), F(1, B, 2, 2)}, {{0, B, {1, 1}, {0, 0}}, {1, B, {2, 2}, {0, 0}}}},
      {{F(1, M, 5, 2), ReleaseAllFingers()}, {{0, C, {1, 1}, {0, 0}}, {1, C, {5, 2}, {3, 0}}}},
      {{}, {}}}},
    {"ReleaseAllDropsTouchesNotYetShown", {{{F(0, B, 1, 1), ReleaseAllFingers()}, {}}, {{}, {}}}},
    {"ReleaseAllThenLateEndFromHost",
     {{{F(0, B, 1, 1)}, {{0, B, {1, 1}, {0, 0}}}},
      {{ReleaseAllFingers(), F(0, E, 1, 1)}, {{0, C, {1, 1}, {0, 0}}}},
      {{}, {}}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TouchCase. Without it a failure would dump the parameter as raw bytes.
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty on purpose: it only ties the parameter type to the tests, and GetParam() hands out one
// case per run.
class TouchSequence : public ::testing::TestWithParam<TouchCase> {};

// One Input lives through the whole case, so a frame's result depends on the frames before it. Per
// frame the order is feed, advance the clock, BeginFrame, read.
TEST_P(TouchSequence, ReportsExpectedPhasesAndDeltas) {
    Input input;
    double now = 0;
    int frameNumber = 0;
    for (const Frame& frame : GetParam().frames) {
        for (const Fed& fed : frame.fed) {
            if (fed.releaseAll) {
                input.ReleaseAll();
            } else {
                input.FeedTouch(fed.finger, fed.phase, fed.position);
            }
        }
        // Advanced before the call, so the first frame begins at 1/64 and time grows with each
        // frame.
        now += kFrame;
        input.BeginFrame(now);
        std::string expected;
        for (const Seen& s : frame.seen) {
            // Built by the same Describe that formats the actual touches, so a change of format
            // cannot make the two sides differ.
            expected += (expected.empty() ? "" : "; ") + Describe(s.finger, s.phase, s.position, s.delta);
        }
        EXPECT_EQ(Describe(input.Touches()), expected.empty() ? "none" : expected)
            << "frame " << frameNumber << " (expected first, got second)";
        // Checked apart from the text, because the count comes from its own accessor and has to
        // agree with the list.
        EXPECT_EQ(input.TouchCount(), static_cast<int>(frame.seen.size())) << "frame " << frameNumber;
        ++frameNumber;
    }
}

// The lambda names each instance after its case instead of its index, so that one case can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Input, TouchSequence, ::testing::ValuesIn(kTouchCases),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

TEST(InputTouch, DeltaTimeCountsFromThePreviousReportedChange) {
    Input input;
    input.FeedTouch(0, TouchPhase::Began, {0, 0});
    input.BeginFrame(1.0);
    EXPECT_EQ(input.GetTouch(0).deltaTime, 0.0f);

    input.BeginFrame(1.5); // stationary: time keeps running from the Began
    EXPECT_EQ(input.GetTouch(0).deltaTime, 0.5f);

    input.FeedTouch(0, TouchPhase::Moved, {1, 0});
    input.BeginFrame(2.0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // 2.0 - 1.0: the stationary frame at 1.5 did not restart the count. The Moved frame does, so
    // the Ended at 2.25 reads 0.25.
    EXPECT_EQ(input.GetTouch(0).deltaTime, 1.0f);

    input.FeedTouch(0, TouchPhase::Ended, {1, 0});
    input.BeginFrame(2.25);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).deltaTime, 0.25f);
}

// Models a host that keeps sending while no frame runs. A tap takes two frames to show, so 500
// taps played back in full would need 1000 frames of stale input. The test wants the backlog cut
// to fewer than 200 frames, without losing the release that lifts the finger.
TEST(InputTouch, TapsQueuedDuringAStallDrainAndLeaveNoFingerDown) {
    SetLogEcho(false);
    Input input;
    for (int i = 0; i < 500; ++i) {
        input.FeedTouch(0, TouchPhase::Began, {float(i), 0});
        input.FeedTouch(0, TouchPhase::Moved, {float(i), 1});
        input.FeedTouch(0, TouchPhase::Ended, {float(i), 1});
    }
    int frames = 0;
    double now = 0;
    do {
        // The frame has to begin before the count is read, which is why the loop tests its
        // condition at the end.
        input.BeginFrame(now += kFrame);
        ASSERT_LT(++frames, 200) << "expected the backlog to be bounded, got more than 200 frames of it";
    } while (input.TouchCount() > 0);
    // Throws away whatever the flood logged, so that it does not count towards a later test's
    // total. How much was logged is not part of the contract.
    TakeLoggedProblems();
    SetLogEcho(true);

    // If the cut had swallowed the last Ended, finger 0 would still count as down and this would
    // not show as a new touch at (3,3).
    input.FeedTouch(0, TouchPhase::Began, {3, 3});
    input.BeginFrame(now += kFrame);
    EXPECT_EQ(Describe(input.Touches()), Describe(0, TouchPhase::Began, {3, 3}, {0, 0}));
}

TEST(InputTouch, BadInputIsLoggedAndHarmless) {
    SetLogEcho(false);
    // Empties the log first, since this test counts entries and earlier ones may have left some.
    TakeLoggedProblems();
    Input input;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    input.FeedTouch(0, TouchPhase::Began, {nan, 1});
    // A value outside the enumerators, as a faulty host could pass. Like the NaN position above,
    // it must not create a touch.
    input.FeedTouch(1, static_cast<TouchPhase>(42), {1, 1});
    input.BeginFrame(kFrame);
    EXPECT_EQ(input.TouchCount(), 0);

    // Kept as a reference so that GetTouch(0) runs just once: each out-of-range call adds a log
    // entry, and a second one would break the count below.
    const Touch& outside = input.GetTouch(0);
    EXPECT_EQ(outside.phase, TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(-1).phase, TouchPhase::Canceled);
    // Two bad feeds and two out-of-range reads, at index 0 of an empty list and at -1.
    EXPECT_EQ(TakeLoggedProblems().size(), 4u);
    SetLogEcho(true);
}

// --- mouse buttons and keys share their edge rules --------------------------------------------

struct EdgeCase {
    // Also used as the test's name, so the same limits on characters and uniqueness apply as for
    // TouchCase.
    const char* name;
    std::vector<std::vector<bool>> fed; // per frame: down/up events in order
    // In the words of DescribeEdges: "held down" is the frame of the press, "held" a later frame
    // with the button still down, "up" the frame of the release.
    std::vector<std::string> seen;      // per frame
};

// At most one transition shows per frame and the rest queue up. DoubleClickBetweenFrames feeds
// four events in one gap, so they take four frames: "held down", "up", "held down", "up". An event
// that repeats the current state adds no transition, which is why a second down, or a release
// without a press, leaves no trace.
const EdgeCase kEdgeCases[] = {
    {"PressHoldRelease", {{true}, {}, {false}, {}}, {"held down", "held", "up", "none"}},
    {"ClickBetweenFramesIsDownThenUp", {{true, false}, {}, {}}, {"held down", "up", "none"}},
    {"DoubleClickBetweenFrames",
     {{true, false, true, false}, {}, {}, {}, {}},
     {"held down", "up", "held down", "up", "none"}},
    {"ReleaseAndRepressBetweenFrames",
     {{true}, {false, true}, {}, {}},
     {"held down", "up", "held down", "held"}},
    {"RepeatedDownIsOnePress", {{true, true}, {true}, {false}}, {"held down", "held", "up"}},
    {"ReleaseWithoutPress", {{false}, {}}, {"none", "none"}},
};

// Pairs a way to feed an input with a way to read it back, so one table of cases can run against
// mouse buttons and keys alike.
struct Device {
    const char* name;
    std::function<void(Input&, bool)> feed;
    std::function<std::string(const Input&)> read;
};

// The words come in a fixed order, so the expected strings must list them as held, down, up.
std::string DescribeEdges(bool held, bool down, bool up) {
    std::string out;
    // Only the first entry names its type; the other braces are converted to the same pair type,
    // so the first one has to stay spelled out.
    for (auto [on, word] : {std::pair{held, "held"}, {down, "down"}, {up, "up"}}) {
        if (on) {
            out += (out.empty() ? "" : " ") + std::string(word);
        }
    }
    return out.empty() ? "none" : out;
}

// Buttons 0 and 2 are the two ends of the valid range. The accessors are wrapped in lambdas
// because mouse buttons go by number and keys by name.
const Device kDevices[] = {
    {"mouse 0", [](Input& in, bool d) { in.FeedMouseButton(0, d); },
     [](const Input& in) {
         return DescribeEdges(in.GetMouseButton(0), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0));
     }},
    {"mouse 2", [](Input& in, bool d) { in.FeedMouseButton(2, d); },
     [](const Input& in) {
         return DescribeEdges(in.GetMouseButton(2), in.GetMouseButtonDown(2), in.GetMouseButtonUp(2));
     }},
    {"key space", [](Input& in, bool d) { in.FeedKey("space", d); },
     [](const Input& in) {
         return DescribeEdges(in.GetKey("space"), in.GetKeyDown("space"), in.GetKeyUp("space"));
     }},
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ButtonEdges, ReportOneTransitionPerFrame) {
    for (const Device& device : kDevices) {
        SCOPED_TRACE(device.name);
        // A new Input for each device, so that a queue or held state left by one cannot reach the
        // next.
        Input input;
        double now = 0;
        const EdgeCase& c = GetParam();
        // The index runs over fed and also reads seen, so both lists in a case need the same
        // length.
        for (size_t frame = 0; frame < c.fed.size(); ++frame) {
            for (bool down : c.fed[frame]) {
                device.feed(input, down);
            }
            input.BeginFrame(now += kFrame);
            EXPECT_EQ(device.read(input), c.seen[frame])
                << "frame " << frame << " (expected first, got second)";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Input, ButtonEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(InputButtons, ReleaseAllReportsUpNextFrameAndDropsUnshownPresses) {
    Input input;
    input.FeedMouseButton(0, true);
    input.FeedKey("w", true);
    input.BeginFrame(kFrame);
    input.FeedMouseButton(1, true); // pressed, but focus is lost before any frame shows it
    input.FeedKey("a", true);
    // The two kinds of press part here. Button 0 and "w" were shown as held, so the game must see
    // them go up; button 1 and "a" were never shown, so an up would be a release without a press.
    input.ReleaseAll();

    input.BeginFrame(2 * kFrame);
    EXPECT_EQ(DescribeEdges(input.GetMouseButton(0), input.GetMouseButtonDown(0), input.GetMouseButtonUp(0)),
              "up");
    EXPECT_EQ(DescribeEdges(input.GetKey("w"), input.GetKeyDown("w"), input.GetKeyUp("w")), "up");
    EXPECT_EQ(DescribeEdges(input.GetMouseButton(1), input.GetMouseButtonDown(1), input.GetMouseButtonUp(1)),
              "none");
    EXPECT_EQ(DescribeEdges(input.GetKey("a"), input.GetKeyDown("a"), input.GetKeyUp("a")), "none");

    // The up edge lasts for a single frame, even though nothing new was fed.
    input.BeginFrame(3 * kFrame);
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetKeyUp("w"));
}

// 50 clicks and a final press make 101 transitions, which would take 101 frames at one per frame.
// The backlog has to drain in fewer than 50, yet still alternate between down and up and finish in
// the state of the last event.
TEST(InputButtons, ClicksQueuedDuringAStallDrainToTheLastState) {
    Input input;
    for (int i = 0; i < 50; ++i) {
        input.FeedMouseButton(0, true);
        input.FeedMouseButton(0, false);
    }
    input.FeedMouseButton(0, true);
    double now = 0;
    int frames = 0;
    bool wasHeld = false;
    do {
        input.BeginFrame(now += kFrame);
        ASSERT_LT(++frames, 50) << "expected the backlog to be bounded, got more than 50 frames of it";
        if (input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0)) {
            // Up is right only if the button was held on the frame before, and down only if it was
            // not. Cutting an odd number of queued events would show as two equal edges in a row
            // and fail here.
            EXPECT_EQ(input.GetMouseButtonUp(0), wasHeld)
                << "frame " << frames << ": an edge must flip the state";
        }
        // Updated after the check, so that the next pass compares against the previous frame.
        wasHeld = input.GetMouseButton(0);
    } while (input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetMouseButton(0)) << "expected the last press to leave the button held";

    // Shows up on the very next frame only if the drained queue holds nothing that would go before
    // it.
    input.FeedMouseButton(0, false);
    input.BeginFrame(now += kFrame);
    EXPECT_TRUE(input.GetMouseButtonUp(0)) << "expected the button to release normally after the stall";
}

// Valid buttons are 0 to 2. The feeds of 3 and -1 must each log one problem and change nothing.
TEST(InputButtons, OutOfRangeMouseButtonsReadFalseAndFeedNothing) {
    SetLogEcho(false);
    TakeLoggedProblems();
    Input input;
    input.FeedMouseButton(3, true);
    input.FeedMouseButton(-1, true);
    input.BeginFrame(kFrame);
    EXPECT_EQ(TakeLoggedProblems().size(), 2u);
    SetLogEcho(true);
    // Covers the valid buttons too: a bad feed must not end up on a neighbouring button.
    for (int button : {-1, 0, 1, 2, 3, 1000}) {
        EXPECT_FALSE(input.GetMouseButton(button)) << "button " << button;
        EXPECT_FALSE(input.GetMouseButtonDown(button)) << "button " << button;
    }
}

// Case is ignored on both sides: the key is fed as "Left Shift" and read in lower and upper case.
// An empty name counts as just another unknown key.
TEST(InputKeys, NamesAreCaseInsensitiveAndUnknownKeysReadFalse) {
    Input input;
    input.FeedKey("Left Shift", true);
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetKeyDown("left shift"));
    EXPECT_TRUE(input.GetKey("LEFT SHIFT"));
    EXPECT_FALSE(input.GetKey("w"));
    EXPECT_FALSE(input.GetKeyDown(""));
}

// --- mouse movement and axes ------------------------------------------------------------------

class MouseAxes : public ::testing::Test {
protected:
    // Steps the clock and begins a frame. Inside this fixture the name hides the Frame struct of
    // the touch tables.
    void Frame() { input.BeginFrame(now += kFrame); }
    // GoogleTest builds a new fixture for every test, so input and clock start over each time.
    Input input;
    double now = 0;
};

TEST_F(MouseAxes, MovementIsPixelsThisFrameOverTen) {
    input.FeedMouseMove({100, 100});
    Frame();
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(input.MousePosition(), (Vec2{100, 100}));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "the first position is not a movement";

    input.FeedMouseMove({110, 100});
    input.FeedMouseMove({130, 80}); // only where it ended up counts
    EXPECT_EQ(input.MousePosition(), (Vec2{100, 100})) << "position must not change until the frame begins";
    Frame();
    EXPECT_EQ(input.MousePosition(), (Vec2{130, 80}));
    // x went from 100 to 130, and 30 / 10 = 3; y went from 100 to 80, and -20 / 10 = -2. The stop
    // at (110,100) leaves no mark.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);

    // A frame without mouse events: the movement falls back to 0 while the position stays.
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
    EXPECT_EQ(input.MousePosition(), (Vec2{130, 80}));
}

TEST_F(MouseAxes, ScrollWheelSumsNotchesForOneFrame) {
    SetLogEcho(false);
    input.FeedMouseWheel(1);
    input.FeedMouseWheel(2);
    // Has to be dropped before it is added, since a single NaN would turn the whole sum into NaN.
    input.FeedMouseWheel(std::numeric_limits<float>::quiet_NaN()); // dropped, and logged
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 3.0f);
    // The wheel is a per-frame amount, so without new notches it reads 0 again.
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(TakeLoggedProblems().size(), 1u);
    SetLogEcho(true);
}

TEST_F(MouseAxes, VirtualAxisWinsOverMouseAndUnknownReadsZero) {
    // Sets a starting point, because the first position fed does not count as movement. The step
    // to x = 50 then gives 50 / 10 = 5.
    input.FeedMouseMove({0, 0});
    Frame();
    input.FeedMouseMove({50, 0});
    Frame();
    ASSERT_FLOAT_EQ(input.GetAxis("Mouse X"), 5.0f);

    // Set registers the axis as well, and a registered virtual axis hides the mouse axis of the
    // same name at once, with no new frame.
    input.Axes().Set("Mouse X", -0.25f);
    EXPECT_EQ(input.GetAxis("Mouse X"), -0.25f);
    input.Axes().Unregister("Mouse X");
    // The mouse value was only hidden, not overwritten, so the same frame's 5 is back once the
    // virtual axis is gone.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 5.0f);

    input.Axes().Set("Vertical", 0.5f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

// --- virtual axes ----------------------------------------------------------------------------

TEST(VirtualAxes, SetClampsAndRegisters) {
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities clamp to the nearest limit. NaN needs its own rule and becomes 0, as it compares
    // false with both limits and would slip through a plain clamp.
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-1, -1}, {1, 1},     {2, 1},
                 {-3, -1},     {inf, 1}, {-inf, -1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // A new object per case, so Exists can be true only because Set itself registered the
        // axis.
        VirtualAxes axes;
        axes.Set("Horizontal", c.in);
        ASSERT_TRUE(axes.Exists("Horizontal"));
        EXPECT_EQ(axes.Get("Horizontal"), c.out) << "set " << c.in;
    }
}

TEST(VirtualAxes, RegisterFindAndUnregister) {
    VirtualAxes axes;
    EXPECT_EQ(axes.Get("Vertical"), 0.0f);
    // Get returns 0 for a missing axis, the same as for one at rest; Find is the call that tells
    // the two apart.
    EXPECT_FALSE(axes.Find("Vertical").has_value());

    axes.Register("Vertical", 5);
    EXPECT_EQ(axes.Find("Vertical"), std::optional<float>(1.0f)) << "the initial value is clamped too";
    axes.Set("Vertical", -0.5f);
    axes.Register("Vertical"); // a second registration keeps the value
    EXPECT_EQ(axes.Get("Vertical"), -0.5f);

    axes.Unregister("Vertical");
    EXPECT_FALSE(axes.Exists("Vertical"));
    // Removing an axis that is already gone must do nothing.
    axes.Unregister("Vertical");
    EXPECT_TRUE(axes.All().empty());
}

} // namespace
} // namespace platform
