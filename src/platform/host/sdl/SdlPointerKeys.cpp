#include "platform/host/sdl/SdlPointerKeys.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {
namespace {

constexpr int kMouseFinger = 0;

int MouseButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

std::string LowerKeyName(const SDL_Keysym& key) {
    std::string name = SDL_GetKeyName(key.sym);
    if (name.empty()) {
        // Keys without a key code (some media and national keys) still have a scancode name.
        name = SDL_GetScancodeName(key.scancode);
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
    return name;
}

} // namespace

void SdlPointerKeys::SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

bool SdlPointerKeys::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event.tfinger, input);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button, input);
        return true;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event.motion, input);
        return true;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            const float notches = event.wheel.preciseY;
            input.FeedMouseWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key, input);
        return true;
    case SDL_SENSORUPDATE:
        HandleSensor(event.sensor, input);
        return true;
    default:
        return false;
    }
}

void SdlPointerKeys::Forget() {
    held_.clear();
    mouseFinger_ = false;
}

// SDL's normalised 0 … 1 finger coordinates run down from the top of the window.
Vec2 SdlPointerKeys::FingerPosition(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

Vec2 SdlPointerKeys::MousePosition(int x, int y) const {
    const float scaleX = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float scaleY = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {static_cast<float>(x) * scaleX, static_cast<float>(drawableHeight_) - static_cast<float>(y) * scaleY};
}

bool SdlPointerKeys::IdInUse(int id) const {
    if (mouseFinger_ && id == kMouseFinger) {
        return true;
    }
    return std::any_of(held_.begin(), held_.end(), [id](const HeldFinger& f) { return f.id == id; });
}

SdlPointerKeys::HeldFinger* SdlPointerKeys::FindHeld(SDL_TouchID touch, SDL_FingerID finger) {
    for (HeldFinger& held : held_) {
        if (held.touch == touch && held.finger == finger) {
            return &held;
        }
    }
    return nullptr;
}

void SdlPointerKeys::HandleFinger(const SDL_TouchFingerEvent& event, Input& input) {
    if (event.touchId == SDL_MOUSE_TOUCHID) {
        return; // made up from the mouse, which already plays finger 0
    }
    const Vec2 position = FingerPosition(event.x, event.y);
    HeldFinger* held = FindHeld(event.touchId, event.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (held != nullptr) {
            input.FeedTouch(held->id, TouchPhase::Moved, position); // its up was lost
            return;
        }
        // SDL's finger ids are large and device-specific; controls expect small ones that are
        // reused, the lowest free first.
        int id = 0;
        while (IdInUse(id)) {
            ++id;
        }
        held_.push_back({event.touchId, event.fingerId, id});
        input.FeedTouch(id, TouchPhase::Began, position);
        return;
    }
    if (held == nullptr) {
        return; // a finger whose touch ended when focus was lost
    }
    if (event.type == SDL_FINGERMOTION) {
        input.FeedTouch(held->id, TouchPhase::Moved, position);
        return;
    }
    input.FeedTouch(held->id, TouchPhase::Ended, position);
    held_.erase(held_.begin() + (held - held_.data()));
}

void SdlPointerKeys::HandleMouseButton(const SDL_MouseButtonEvent& event, Input& input) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return; // made up from a finger, which arrives as a touch of its own
    }
    const Vec2 position = MousePosition(event.x, event.y);
    input.FeedMouseMove(position);
    const int button = MouseButtonIndex(event.button);
    if (button < 0) {
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    input.FeedMouseButton(button, down);
    if (button != 0) {
        return;
    }
    if (down && !mouseFinger_ && !IdInUse(kMouseFinger)) {
        mouseFinger_ = true;
        input.FeedTouch(kMouseFinger, TouchPhase::Began, position);
    } else if (!down && mouseFinger_) {
        mouseFinger_ = false;
        input.FeedTouch(kMouseFinger, TouchPhase::Ended, position);
    }
}

void SdlPointerKeys::HandleMouseMotion(const SDL_MouseMotionEvent& event, Input& input) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const Vec2 position = MousePosition(event.x, event.y);
    input.FeedMouseMove(position);
    if (mouseFinger_) {
        input.FeedTouch(kMouseFinger, TouchPhase::Moved, position);
    }
}

void SdlPointerKeys::HandleKey(const SDL_KeyboardEvent& event, Input& input) {
    if (event.repeat != 0) {
        return;
    }
    const std::string name = LowerKeyName(event.keysym);
    if (!name.empty()) {
        input.FeedKey(name, event.type == SDL_KEYDOWN);
    }
}

void SdlPointerKeys::HandleSensor(const SDL_SensorEvent& event, Input& input) {
    // SDL reports only sensors someone opened, and the host opens only accelerometers.
    if (SDL_Sensor* sensor = SDL_SensorFromInstanceID(event.which);
        sensor != nullptr && SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) {
        return;
    }
    // SDL measures m/s² with gravity pointing away from the earth (a phone lying flat reads
    // +9.8 on z); the engine's convention is in g with gravity pointing down (0, 0, -1).
    const float g = SDL_STANDARD_GRAVITY;
    input.FeedAcceleration({-event.data[0] / g, -event.data[1] / g, -event.data[2] / g});
}

} // namespace platform
