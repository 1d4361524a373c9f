// What the player's SDL events become in the Input model: pushed into SDL's queue, pumped by the
// host on the offscreen driver, read after the frame begins.
#include "HostTestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace {

using platform::Input;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;

// Feeds hand-made SDL events to a desktop host and checks what the Input model holds a frame
// later. The Push helpers fill in one event each and put it in SDL's global queue; Frame() lets
// the host pump that queue into the input and then begins the input's frame, so a push shows
// nothing until Frame() runs. Host, input and clock are new for each test, but held touches, keys
// and axes carry over from frame to frame, so the steps inside a test depend on their order. A
// frame of 1/64 s is exact in binary, so the clock adds up without rounding.
constexpr double kFrame = 1.0 / 64;
// The device finger events come from unless a test names another; it must differ from
// SDL_MOUSE_TOUCHID, which marks touches made out of the mouse.
constexpr SDL_TouchID kScreen = 7;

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
    // Reached only by a value outside the enumerators. Without a default label a compiler can warn
    // when a new phase has no case.
    return "?";
}

// %g drops trailing zeros, so 80.0f prints as "80" and the expected strings can hold plain pixel
// numbers.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The frame's touches as "id Phase (x,y)", joined by "; ", so a failure shows the whole frame.
std::string Describe(const std::vector<Touch>& touches) {
    std::string out;
    for (const Touch& t : touches) {
        out += (out.empty() ? "" : "; ") + std::to_string(t.fingerId) + " " + PhaseName(t.phase) + " (" +
               Num(t.position.x) + "," + Num(t.position.y) + ")";
    }
    return out.empty() ? "none" : out;
}

// SDL_PushEvent gives 1 when the event is queued, 0 when a filter dropped it and a negative number
// on error, so a dropped event fails the test too. The ASSERT leaves only this helper; the test
// itself runs on.
void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// x and y are fractions of the window, not pixels. The finger id is SDL's own, and the tests pick
// values such as 9001 and 42 to show that the small ids in Input are handed out separately.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = kScreen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
}

void PushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    // Kept in step with the type, as in SDL's own events, so the result does not depend on which
    // of the two is read.
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushMouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void PushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(e);
}

void PushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // The window is found through the current GL context, so the host must be open and its context
    // current on this thread.
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    Push(e);
}

// Scales −1 … 1 to SDL's 16-bit range: 0.6 becomes 19660, and −1 becomes −32767, one short of the
// lowest value the type can hold.
void PushAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(std::lround(value * 32767));
    Push(e);
}

// The tests open no controller; the pad id is just a number that tells one pad's events from
// another's.
void PushButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
}

class HostEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!host_->Open(hosttest::SmallWindow(), error)) {
            // Skipping in SetUp makes googletest leave out the test body, so these tests need no
            // check of their own.
            GTEST_SKIP() << "no window on SDL's offscreen driver here: " << error;
        }
        Frame(); // whatever SDL announced on opening
    }
    // Also runs after a skipped SetUp, so Close() is called on a host that failed to open as well.
    // Taking the logged problems keeps them out of the next test.
    void TearDown() override {
        host_->Close();
        platform::TakeLoggedProblems();
    }

    // The host's part of a frame, then the engine's first step.
    bool Frame() {
        // The pump comes before BeginFrame, so an event pushed before this call is seen as Began
        // or as key down in this very frame. The pump's result is handed back and turns false on a
        // quit event.
        const bool goOn = host_->PumpEvents(input_);
        now_ += kFrame;
        input_.BeginFrame(now_);
        return goOn;
    }
    std::string Touches() const { return Describe(input_.Touches()); }

    // Declared first, so the variable is set before the host is created and put back only after
    // the host is destroyed.
    hosttest::ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    std::unique_ptr<platform::DesktopHost> host_ = platform::CreateDesktopHost();
    Input input_;
    double now_ = 0;
};

// The window is 320×240; SDL's finger coordinates are 0 … 1 from the top left.
TEST_F(HostEventsTest, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
    // 0.25 × 320 = 80 across, and (1 − 0.1) × 240 = 216 up, since Input counts y from the bottom.
    PushFinger(SDL_FINGERDOWN, 9001, 0.25f, 0.1f);
    Frame();
    EXPECT_EQ(Touches(), "0 Began (80,216)");

    PushFinger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 42, 1.0f, 1.0f);
    Frame();
    EXPECT_EQ(Touches(), "0 Moved (160,120); 1 Began (320,0)") << "a second finger takes the next small id";

    // A lifted finger stays in the list for this one frame as Ended; its id 0 is free from the
    // next frame on.
    PushFinger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(Touches(), "0 Ended (160,120); 1 Stationary (320,0)");

    // The new finger gets the freed id 0 but stands after id 1: the list keeps the order of
    // arrival, not of ids. The release of an unknown finger must leave no entry.
    PushFinger(SDL_FINGERDOWN, 5, 0.0f, 0.0f);
    PushFinger(SDL_FINGERUP, 12345, 0.3f, 0.3f); // never went down
    Frame();
    EXPECT_EQ(Touches(), "1 Stationary (320,0); 0 Began (0,240)") << "a freed id is handed out again";
}

TEST_F(HostEventsTest, LeftMouseButtonIsAlsoFingerZero) {
    // Mouse events carry window pixels counted from the top, so y = 24 becomes 240 − 24 = 216.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 32, 24);
    Frame();
    EXPECT_EQ(Touches(), "0 Began (32,216)");
    EXPECT_TRUE(input_.GetMouseButtonDown(0));
    EXPECT_EQ(input_.MousePosition(), (Vec2{32, 216}));

    PushMouseMotion(40, 30);
    Frame();
    EXPECT_EQ(Touches(), "0 Moved (40,210)");
    EXPECT_TRUE(input_.GetMouseButton(0));

    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 30);
    Frame();
    EXPECT_EQ(Touches(), "0 Ended (40,210)");
    EXPECT_TRUE(input_.GetMouseButtonUp(0));

    PushMouseMotion(100, 100); // hovering is no touch
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100);
    Frame();
    EXPECT_EQ(Touches(), "none");
    EXPECT_TRUE(input_.GetMouseButtonDown(1)) << "expected the right button as button 1";
    EXPECT_EQ(input_.MousePosition(), (Vec2{100, 140}));
}

TEST_F(HostEventsTest, MouseWheelCountsNotches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.preciseY = 2;
    Push(e);
    // Push() took a copy, so the event can be reused. Flipped reverses the sign, and the precise
    // value counts rather than the whole one: 2 − 0.5 = 1.5, where the whole numbers would give 2
    // − 1 = 1.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    e.wheel.y = 1;
    e.wheel.preciseY = 0.5f;
    Push(e);
    Frame();
    EXPECT_FLOAT_EQ(input_.GetAxis("Mouse ScrollWheel"), 1.5f);
}

// SDL makes mouse events out of touches (which == SDL_TOUCH_MOUSEID) and may make touches out of
// the mouse (touchId == SDL_MOUSE_TOUCHID); each gesture must arrive once.
TEST_F(HostEventsTest, SynthesisedEventsDoNotTouchTwice) {
    PushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 120, SDL_TOUCH_MOUSEID);
    PushMouseMotion(10, 10, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(Touches(), "0 Began (160,120)");
    EXPECT_FALSE(input_.GetMouseButton(0)) << "expected no mouse press made up from a finger";

    PushFinger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 120, SDL_TOUCH_MOUSEID);
    Frame();
    // The first frame still lists the finger as Ended; the list is empty only after a second one.
    Frame();
    ASSERT_EQ(Touches(), "none");

    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 16, 24);
    // The same spot as the press above (0.05 × 320 = 16, 0.1 × 240 = 24), as SDL would report it.
    // Let through, it would appear as a second touch with id 1.
    PushFinger(SDL_FINGERDOWN, 0, 0.05f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_EQ(Touches(), "0 Began (16,216)") << "expected the mouse's own touch only";
}

TEST_F(HostEventsTest, KeysAreLowerCaseSdlNames) {
    const struct {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_SPACE, "space"}, {SDLK_LEFT, "left"}, {SDLK_w, "w"}, {SDLK_LSHIFT, "left shift"}};
    for (const auto& c : cases) {
        PushKey(SDL_KEYDOWN, c.key);
        Frame();
        EXPECT_TRUE(input_.GetKeyDown(c.name)) << "expected key \"" << c.name << "\" down";
        // Repeat and release arrive in one frame. If the repeat counted as another press, one
        // release would not be enough to let the key go.
        PushKey(SDL_KEYDOWN, c.key, 1); // auto-repeat
        PushKey(SDL_KEYUP, c.key);
        Frame();
        EXPECT_TRUE(input_.GetKeyUp(c.name)) << "expected key \"" << c.name << "\" up after one release";
        EXPECT_FALSE(input_.GetKey(c.name));
    }
}

TEST_F(HostEventsTest, FocusLostReleasesEverythingAndPauses) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    PushFinger(SDL_FINGERDOWN, 3, 0.9f, 0.9f);
    PushKey(SDL_KEYDOWN, SDLK_UP);
    Frame();
    // Ids follow the order of the pushes: the mouse is touch 0, the finger touch 1.
    ASSERT_EQ(input_.TouchCount(), 2) << Touches();
    EXPECT_FALSE(host_->Paused());

    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(host_->Paused());
    // Touches end as Canceled rather than Ended, so a lost focus can be told from a lifted finger,
    // while the key and the button report an ordinary release.
    EXPECT_EQ(Touches(), "0 Canceled (10,230); 1 Canceled (288,24)");
    EXPECT_TRUE(input_.GetKeyUp("up"));
    EXPECT_TRUE(input_.GetMouseButtonUp(0));

    // The releases that arrive after focus came back belong to touches already over.
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushFinger(SDL_FINGERMOTION, 3, 0.8f, 0.8f);
    PushFinger(SDL_FINGERUP, 3, 0.8f, 0.8f);
    PushMouseMotion(20, 20);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20);
    // Focus gain and the late events are pumped together in queue order, so the pause is already
    // over when the releases are read. None of them may bring back a touch or release the button a
    // second time.
    Frame();
    EXPECT_FALSE(host_->Paused());
    EXPECT_EQ(Touches(), "none");
    EXPECT_FALSE(input_.GetMouseButtonUp(0)) << "expected the button released once, by the focus loss";
}

TEST_F(HostEventsTest, MinimisingPausesUntilRestored) {
    // No focus event is pushed here, so the pause has to come from minimising alone.
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(host_->Paused());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_FALSE(host_->Paused());
}

// On-screen controls write the same axes; a stick at rest must leave them alone.
TEST_F(HostEventsTest, SticksAndTriggersDriveAxesOnlyPastTheDeadZone) {
    constexpr SDL_JoystickID kPad = 3;
    input_.Axes().Set("Vertical", 0.7f);
    PushAxis(kPad, SDL_CONTROLLER_AXIS_LEFTY, 0.1f);
    PushAxis(kPad, SDL_CONTROLLER_AXIS_LEFTX, 0.6f);
    Frame();
    // The rest of the travel is stretched to the full range: (0.6 − 0.2) / (1 − 0.2) = 0.5. The
    // tolerance covers the rounding to 16 bits.
    EXPECT_NEAR(input_.GetAxis("Horizontal"), 0.5f, 1e-3) << "expected 0.6 rescaled past a 0.2 dead zone";
    EXPECT_FLOAT_EQ(input_.GetAxis("Vertical"), 0.7f) << "expected a stick in its dead zone to leave the axis";

    // SDL's stick axes are negative upwards, so −1 has to arrive as +1.
    PushAxis(kPad, SDL_CONTROLLER_AXIS_LEFTY, -1.0f); // pushed away from the player
    Frame();
    EXPECT_NEAR(input_.GetAxis("Vertical"), 1.0f, 1e-3);

    // The stick goes back to rest in the same frame, so the −1 below can come only from the
    // trigger.
    PushAxis(kPad, SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    PushAxis(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    Frame();
    EXPECT_NEAR(input_.GetAxis("Vertical"), -1.0f, 1e-3) << "expected the left trigger to brake";

    PushAxis(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    Frame();
    EXPECT_EQ(input_.GetAxis("Vertical"), 0) << "expected the axis set back once when released";
    // The pad wrote its 0 in the frame before. Writing it again in every frame at rest would wipe
    // out this 0.3, which stands for an on-screen control.
    input_.Axes().Set("Vertical", 0.3f);
    Frame();
    EXPECT_FLOAT_EQ(input_.GetAxis("Vertical"), 0.3f) << "expected the pad to stop writing once at rest";
}

TEST_F(HostEventsTest, GamepadButtonsAreKeysHeldUntilEveryPadLetsGo) {
    PushButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A);
    PushButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A);
    PushButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_START);
    Frame();
    EXPECT_TRUE(input_.GetKeyDown("gamepad a"));
    EXPECT_TRUE(input_.GetKeyDown("gamepad start"));

    // Both pads hold the same key name, so the release has to be tracked by pad: a single shared
    // flag would be cleared here while pad 2 still presses.
    PushButton(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A);
    Frame();
    EXPECT_TRUE(input_.GetKey("gamepad a")) << "expected the second pad to keep it held";
    PushButton(SDL_CONTROLLERBUTTONUP, 2, SDL_CONTROLLER_BUTTON_A);
    Frame();
    EXPECT_TRUE(input_.GetKeyUp("gamepad a"));
}

TEST_F(HostEventsTest, AccelerometerReadsInGravitiesPointingDown) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = 99;
    // SDL reports m/s² and a positive value on the axis that points up at rest. Unit and sign both
    // change on the way: one standard gravity on z becomes −1, half of one on x becomes −0.5.
    e.sensor.data[0] = SDL_STANDARD_GRAVITY / 2;
    e.sensor.data[2] = SDL_STANDARD_GRAVITY; // lying flat, screen up
    Push(e);
    Frame();
    const platform::Vec3 g = input_.Acceleration();
    EXPECT_NEAR(g.x, -0.5f, 1e-5);
    EXPECT_NEAR(g.y, 0.0f, 1e-5);
    EXPECT_NEAR(g.z, -1.0f, 1e-5);
}

TEST_F(HostEventsTest, SleepTimeoutFollowsTheInputModel) {
    input_.SetSleepTimeout(Input::kNeverSleep);
    // The result is read from SDL's own global state, so a frame has to pass between changing the
    // model and looking.
    Frame();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "expected the display kept awake";
    input_.SetSleepTimeout(Input::kSystemSetting);
    Frame();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "expected the system's setting back";
}

TEST_F(HostEventsTest, QuitEndsThePump) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    // Frame() returns what the pump returned, which is how a main loop learns to stop.
    EXPECT_FALSE(Frame());
}

TEST_F(HostEventsTest, FrameSecondsAreCapped) {
    // Only the range is checked, since the real time since opening differs from machine to
    // machine.
    const double seconds = host_->TakeFrameSeconds();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LE(seconds, 0.25);
}

} // namespace
