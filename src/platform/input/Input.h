// The input model: what the player's fingers, mouse, keys and device tilt did this frame.
// Hosts (desktop, headless, the driver) feed events in; behaviours read the frame's state.
// Events fed between two frames become visible when the next frame begins.
#pragma once

#include "platform/input/Touch.h"
#include "platform/input/VirtualAxes.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Input {
public:
    // --- read by behaviours ---------------------------------------------------
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // index 0 … TouchCount() - 1; any other index is logged and reads as an inert Canceled touch
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return touches_; }

    bool GetMouseButton(int button) const;                // 0 left, 1 right, 2 middle: held this frame
    bool GetMouseButtonDown(int button) const;            // went down this frame
    bool GetMouseButtonUp(int button) const;              // went up this frame
    Vec2 MousePosition() const { return mousePosition_; } // pixels, origin bottom left

    bool
    GetKey(const std::string& key) const; // key names as SDL names them, lower case: "space", "w", "left"
    bool GetKeyDown(const std::string& key) const;
    bool GetKeyUp(const std::string& key) const;

    // Virtual axes first, then "Mouse X", "Mouse Y" (pixels moved this frame / 10, as
    // engines conventionally scale them) and "Mouse ScrollWheel" (wheel notches this frame).
    // An unknown name reads 0.
    float GetAxis(const std::string& name) const;

    Vec3 Acceleration() const { return acceleration_; } // in g, device frame; (0, 0, -1) lying flat

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // Screen sleep time-out in seconds; kNeverSleep keeps the display on.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    int SleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

    VirtualAxes& Axes() { return axes_; }
    const VirtualAxes& Axes() const { return axes_; }

    // --- fed by hosts -------------------------------------------------------------
    // Starts a frame: the events fed since the last call become this frame's state,
    // fingers that ended last frame are gone, and fingers that did not move are Stationary.
    // `unscaledNow` is the host's real time in seconds.
    void BeginFrame(double unscaledNow);

    void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
    void FeedMouseButton(int button, bool down);
    void FeedMouseMove(Vec2 position); // absolute; the frame's movement is derived
    void FeedMouseWheel(float notches);
    void FeedKey(const std::string& key, bool down);
    void FeedAcceleration(Vec3 g) { acceleration_ = g; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    // The screen's edges that a notch, rounded corners or the system's bars may cover, in
    // pixels; interfaces are laid out inside them.
    struct Insets {
        float left = 0, right = 0, bottom = 0, top = 0;
        bool operator==(const Insets&) const = default;
    };
    void SetSafeArea(Insets insets) { safeArea_ = insets; }
    const Insets& SafeArea() const { return safeArea_; }
    // Releases every finger, button and key (focus lost, scene reset by a test).
    void ReleaseAll();

private:
    struct PendingTouch {
        TouchPhase phase; // only Began, Moved, Ended or Canceled are queued
        Vec2 position;
    };
    struct Finger {
        int id = 0;
        std::deque<PendingTouch> pending; // fed since the last frame began, oldest first
        Touch touch;                      // as this frame reports it, when shown
        bool shown = false;
        double lastChange = 0;
        bool downOncePendingApplied = false;
    };
    // Held/down/up for a mouse button or a key. At most one transition is reported per
    // frame; later ones wait so that a press and release between two frames are both seen.
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        std::vector<bool> pending; // alternating transitions, oldest first
        bool heldOncePendingApplied = false;
    };

    static void FeedButton(ButtonState& button, bool down);
    static void StepButton(ButtonState& button);
    static void ReleaseButton(ButtonState& button);
    void StepFinger(Finger& finger, double now);
    Finger* FindFinger(int fingerId);
    const ButtonState* FindKey(const std::string& key) const;

    std::vector<Touch> touches_;
    std::vector<Finger> fingers_; // in order of first appearance
    double lastNow_ = 0;

    ButtonState mouse_[3];
    Vec2 mousePosition_;
    Vec2 pendingMousePosition_;
    Vec2 mouseDelta_;
    bool mousePositionKnown_ = false;
    bool mouseMovedSinceFrame_ = false;
    float wheel_ = 0;
    float pendingWheel_ = 0;

    std::unordered_map<std::string, ButtonState> keys_;

    Vec3 acceleration_{0, 0, -1};
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    Insets safeArea_;
    int sleepTimeout_ = kSystemSetting;
    VirtualAxes axes_;
};

} // namespace platform
