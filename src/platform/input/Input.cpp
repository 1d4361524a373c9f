// Turns the events hosts feed between frames into the per-frame state behaviours read.
#include "platform/input/Input.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform {
namespace {

// A stalled frame (loading, a debugger) must not queue an unbounded backlog of taps that
// would then replay one per frame long after the player made them.
constexpr size_t kMaxPendingTouchEvents = 32;
constexpr size_t kMaxPendingTransitions = 8;
constexpr float kMouseAxisPixelsPerUnit = 10.0f;

bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

bool IsKnownPhase(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        return true;
    }
    return false;
}

bool IsFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool IsValidMouseButton(int button) {
    return button >= 0 && button < 3;
}

// Hosts do not all agree on the case of key names; behaviours ask in lower case.
std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

const Touch& Input::GetTouch(int index) const {
    static const Touch inert{-1, TouchPhase::Canceled, {}, {}, 0, 0};
    if (index < 0 || index >= TouchCount()) {
        LogError("Input::GetTouch: index " + std::to_string(index) + " out of range (touch count " +
                 std::to_string(TouchCount()) + ")");
        return inert;
    }
    return touches_[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const {
    return IsValidMouseButton(button) && mouse_[button].held;
}
bool Input::GetMouseButtonDown(int button) const {
    return IsValidMouseButton(button) && mouse_[button].down;
}
bool Input::GetMouseButtonUp(int button) const {
    return IsValidMouseButton(button) && mouse_[button].up;
}

const Input::ButtonState* Input::FindKey(const std::string& key) const {
    auto it = keys_.find(Lower(key));
    return it == keys_.end() ? nullptr : &it->second;
}

bool Input::GetKey(const std::string& key) const {
    const ButtonState* state = FindKey(key);
    return state != nullptr && state->held;
}

bool Input::GetKeyDown(const std::string& key) const {
    const ButtonState* state = FindKey(key);
    return state != nullptr && state->down;
}

bool Input::GetKeyUp(const std::string& key) const {
    const ButtonState* state = FindKey(key);
    return state != nullptr && state->up;
}

float Input::GetAxis(const std::string& name) const {
    if (std::optional<float> value = axes_.Find(name)) {
        return *value;
    }
    if (name == "Mouse X") {
        return mouseDelta_.x / kMouseAxisPixelsPerUnit;
    }
    if (name == "Mouse Y") {
        return mouseDelta_.y / kMouseAxisPixelsPerUnit;
    }
    if (name == "Mouse ScrollWheel") {
        return wheel_;
    }
    return 0;
}

void Input::BeginFrame(double unscaledNow) {
    if (!std::isfinite(unscaledNow)) {
        LogWarning("Input::BeginFrame: time is not finite; keeping the previous frame's time");
        unscaledNow = lastNow_;
    }
    lastNow_ = unscaledNow;

    // Fingers reported Ended or Canceled last frame are gone now. One that already has a new
    // touch queued (the OS reused its id) counts as appearing after every finger still down.
    std::vector<Finger> kept;
    std::vector<Finger> returning;
    kept.reserve(fingers_.size());
    for (Finger& finger : fingers_) {
        if (finger.shown && IsEnd(finger.touch.phase)) {
            finger.shown = false;
            if (!finger.pending.empty()) {
                returning.push_back(std::move(finger));
            }
            continue;
        }
        kept.push_back(std::move(finger));
    }
    for (Finger& finger : returning) {
        kept.push_back(std::move(finger));
    }
    fingers_ = std::move(kept);

    touches_.clear();
    for (Finger& finger : fingers_) {
        StepFinger(finger, unscaledNow);
        if (finger.shown) {
            touches_.push_back(finger.touch);
        }
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) { return !f.shown && f.pending.empty(); }),
                   fingers_.end());

    for (ButtonState& button : mouse_) {
        StepButton(button);
    }
    for (auto it = keys_.begin(); it != keys_.end();) {
        StepButton(it->second);
        const ButtonState& key = it->second;
        if (!key.held && !key.down && !key.up && key.pending.empty()) {
            it = keys_.erase(it);
        } else {
            ++it;
        }
    }

    mouseDelta_ = Vec2{};
    if (mouseMovedSinceFrame_) {
        // The first position a host reports says where the pointer is, not that it moved.
        if (mousePositionKnown_) {
            mouseDelta_ = pendingMousePosition_ - mousePosition_;
        }
        mousePosition_ = pendingMousePosition_;
        mousePositionKnown_ = true;
        mouseMovedSinceFrame_ = false;
    }
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
}

void Input::StepFinger(Finger& finger, double now) {
    if (finger.pending.empty() && !finger.shown) {
        return;
    }
    if (!finger.shown) {
        // Only a start is ever queued first for a finger that is not down. Moves that follow it
        // before the frame begins are folded in: the frame reports Began at the latest position.
        Vec2 position = finger.pending.front().position;
        finger.pending.pop_front();
        while (!finger.pending.empty() && finger.pending.front().phase == TouchPhase::Moved) {
            position = finger.pending.front().position;
            finger.pending.pop_front();
        }
        finger.touch = Touch{finger.id, TouchPhase::Began, position, {}, 0, 1};
        finger.lastChange = now;
        finger.shown = true;
        return;
    }

    const Vec2 previous = finger.touch.position;
    Vec2 position = previous;
    bool ended = false;
    TouchPhase endPhase = TouchPhase::Ended;
    // Stop at an end: anything queued after it belongs to a later touch of a reused id.
    while (!finger.pending.empty()) {
        PendingTouch event = finger.pending.front();
        finger.pending.pop_front();
        position = event.position;
        if (IsEnd(event.phase)) {
            ended = true;
            endPhase = event.phase;
            break;
        }
    }

    Touch& touch = finger.touch;
    touch.position = position;
    touch.deltaPosition = position - previous;
    if (ended) {
        touch.phase = endPhase;
    } else {
        touch.phase = touch.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    touch.deltaTime = static_cast<float>(std::max(0.0, now - finger.lastChange));
    if (touch.phase != TouchPhase::Stationary) {
        finger.lastChange = now;
    }
}

Input::Finger* Input::FindFinger(int fingerId) {
    for (Finger& finger : fingers_) {
        if (finger.id == fingerId) {
            return &finger;
        }
    }
    return nullptr;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vec2 position) {
    if (!IsKnownPhase(phase)) {
        LogWarning("Input::FeedTouch: unknown phase " + std::to_string(static_cast<int>(phase)) +
                   " for finger " + std::to_string(fingerId) + "; ignored");
        return;
    }
    if (!IsFinite(position)) {
        LogWarning("Input::FeedTouch: position of finger " + std::to_string(fingerId) +
                   " is not finite; ignored");
        return;
    }
    const bool isEnd = IsEnd(phase);
    Finger* finger = FindFinger(fingerId);
    if (finger == nullptr) {
        // An end for a finger never seen down (for instance one already canceled by
        // ReleaseAll) has nothing left to report.
        if (isEnd) {
            return;
        }
        fingers_.push_back(Finger{});
        finger = &fingers_.back();
        finger->id = fingerId;
    }

    if (!finger->downOncePendingApplied) {
        if (isEnd) {
            return;
        }
        // The rest of a dropped touch needs no special care: its moves land here too and are
        // dropped while the queue is full, or start it afresh once a frame has made room, which
        // is right for a finger that is still down; its end is ignored like any stray end.
        if (finger->pending.size() >= kMaxPendingTouchEvents) {
            LogWarning("Input::FeedTouch: too many touches of finger " + std::to_string(fingerId) +
                       " queued between two frames; dropping one");
            return;
        }
        // Moved or Stationary for a finger that is not down starts a touch just as Began does.
        finger->pending.push_back({TouchPhase::Began, position});
        finger->downOncePendingApplied = true;
        return;
    }

    if (isEnd) {
        finger->pending.push_back({phase, position});
        finger->downOncePendingApplied = false;
        return;
    }
    // A finger already down can only move; a repeated Began means the host lost an end, and
    // treating it as a move keeps the control from seeing a second press.
    if (!finger->pending.empty() && finger->pending.back().phase == TouchPhase::Moved) {
        finger->pending.back().position = position;
    } else {
        finger->pending.push_back({TouchPhase::Moved, position});
    }
}

void Input::FeedButton(ButtonState& button, bool down) {
    if (down == button.heldOncePendingApplied) {
        return; // key repeat, or a host reporting the same state twice
    }
    if (button.pending.size() >= kMaxPendingTransitions) {
        // Undo the newest transition instead of queueing its opposite: the end state is the
        // same and the backlog stays short.
        button.pending.pop_back();
    } else {
        button.pending.push_back(down);
    }
    button.heldOncePendingApplied = down;
}

void Input::StepButton(ButtonState& button) {
    button.down = false;
    button.up = false;
    if (button.pending.empty()) {
        return;
    }
    const bool down = button.pending.front();
    button.pending.erase(button.pending.begin());
    button.held = down;
    button.down = down;
    button.up = !down;
}

void Input::ReleaseButton(ButtonState& button) {
    button.pending.clear();
    if (button.held) {
        button.pending.push_back(false);
    }
    button.heldOncePendingApplied = false;
}

void Input::FeedMouseButton(int button, bool down) {
    if (!IsValidMouseButton(button)) {
        LogWarning("Input::FeedMouseButton: button " + std::to_string(button) + " is not 0, 1 or 2; ignored");
        return;
    }
    FeedButton(mouse_[button], down);
}

void Input::FeedMouseMove(Vec2 position) {
    if (!IsFinite(position)) {
        LogWarning("Input::FeedMouseMove: position is not finite; ignored");
        return;
    }
    pendingMousePosition_ = position;
    mouseMovedSinceFrame_ = true;
}

void Input::FeedMouseWheel(float notches) {
    if (!std::isfinite(notches)) {
        LogWarning("Input::FeedMouseWheel: notches are not finite; ignored");
        return;
    }
    pendingWheel_ += notches;
}

void Input::FeedKey(const std::string& key, bool down) {
    if (key.empty()) {
        LogWarning("Input::FeedKey: empty key name; ignored");
        return;
    }
    FeedButton(keys_[Lower(key)], down);
}

void Input::ReleaseAll() {
    for (Finger& finger : fingers_) {
        const bool down = finger.shown && !IsEnd(finger.touch.phase);
        // Cancel where the finger was last fed, up to the end of its current touch.
        Vec2 position = finger.touch.position;
        for (const PendingTouch& event : finger.pending) {
            position = event.position;
            if (IsEnd(event.phase)) {
                break;
            }
        }
        finger.pending.clear();
        finger.downOncePendingApplied = false;
        if (down) {
            finger.pending.push_back({TouchPhase::Canceled, position});
        }
    }
    for (ButtonState& button : mouse_) {
        ReleaseButton(button);
    }
    for (auto& [name, key] : keys_) {
        ReleaseButton(key);
    }
}

} // namespace platform
