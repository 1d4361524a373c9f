// Turns SDL's finger, mouse, key and accelerometer events into the Input model's feeds.
// Positions become drawable pixels with the origin at the bottom left. The left mouse button
// also plays finger 0, so that every touch control can be used with a mouse; the mouse events
// SDL makes up from touches, and the touches it makes up from the mouse, are dropped so that
// nothing arrives twice.
#pragma once

#include <SDL2/SDL.h>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

class SdlPointerKeys {
public:
    // Window size in SDL's mouse units and the drawable size in pixels (they differ on HiDPI).
    void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // False if the event is not one it handles.
    bool Handle(const SDL_Event& event, Input& input);

    // After Input::ReleaseAll: held fingers and the mouse finger are over; their remaining
    // events are ignored.
    void Forget();

private:
    struct HeldFinger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
    };

    void HandleFinger(const SDL_TouchFingerEvent& event, Input& input);
    void HandleMouseButton(const SDL_MouseButtonEvent& event, Input& input);
    void HandleMouseMotion(const SDL_MouseMotionEvent& event, Input& input);
    void HandleKey(const SDL_KeyboardEvent& event, Input& input);
    void HandleSensor(const SDL_SensorEvent& event, Input& input);
    Vec2 FingerPosition(float x, float y) const;
    Vec2 MousePosition(int x, int y) const;
    bool IdInUse(int id) const;
    HeldFinger* FindHeld(SDL_TouchID touch, SDL_FingerID finger);

    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    std::vector<HeldFinger> held_;
    bool mouseFinger_ = false; // the left button is down and plays finger 0
};

} // namespace platform
