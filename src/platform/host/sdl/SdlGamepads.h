// Game controllers as the game sees them: the left stick and the triggers drive the virtual
// axes "Horizontal" and "Vertical" that the on-screen controls also write, and buttons are keys
// named "gamepad a", "gamepad start", … . A stick writes its axis only while it is pushed past
// the dead zone (and 0 once when it comes back), so a controller lying on the desk never
// overrides the on-screen controls.
#pragma once

#include <SDL2/SDL.h>
#include <map>
#include <set>
#include <string>

#include "platform/input/Input.h"

namespace platform {

class SdlGamepads {
public:
    SdlGamepads() = default;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    ~SdlGamepads() { CloseAll(); }

    // False if the event is not a controller event.
    bool Handle(const SDL_Event& event, Input& input);

    // Once per frame, after the frame's events.
    void ApplyAxes(Input& input);

    // Focus lost: SDL sends no controller events to a window in the background, so sticks are
    // taken as back at rest and buttons as released (Input::ReleaseAll already let the keys go).
    void Release();

    void CloseAll();

private:
    struct Pad {
        SDL_GameController* controller = nullptr; // null for events of a pad this host did not open
        float leftX = 0;
        float leftY = 0; // SDL's sign: positive is pulled towards the player
        float leftTrigger = 0;
        float rightTrigger = 0;
        std::set<std::string> held;
    };

    void Open(int deviceIndex);
    void Remove(SDL_JoystickID id, Input& input);
    void HandleButton(const SDL_ControllerButtonEvent& event, Input& input);
    bool HeldByAny(const std::string& key) const;

    std::map<SDL_JoystickID, Pad> pads_;
    bool ownsHorizontal_ = false;
    bool ownsVertical_ = false;
};

} // namespace platform
