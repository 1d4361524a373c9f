/*
 * Tracks game controllers by SDL instance id and turns their state into key feeds and two virtual
 * axes. Button events reach Input at once, while axis events only update the pad's stored values,
 * which ApplyAxes later sums over the pads and writes. The pads' held sets together decide when a
 * shared key goes down or up. Release resets that state but leaves controllers open; CloseAll
 * closes and forgets them.
 */
#include "platform/host/sdl/SdlGamepads.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace platform {
namespace {

constexpr float kStickDeadZone = 0.2f;  // worn sticks rest up to a fifth off centre
constexpr float kTriggerDeadZone = 0.1f;

// Sint16 reaches -32768, which divided by 32767 falls just below -1, hence the clamp.
float Normalised(Sint16 value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

// 0 inside the dead zone, then rising from 0 so that the axis does not jump at its edge.
float PastDeadZone(float value, float deadZone) {
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) {
        return 0;
    }
    // With a dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, -0.6 gives -0.5, and
    // full deflection still reaches 1.
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), value);
}

// The caller's flag outlives the call: values 0.5, 0, 0 write 0.5, then 0, then nothing, which
// leaves the axis to its other writers.
void WriteOwnedAxis(Input& input, const char* name, float value, bool& owns) {
    if (value != 0) {
        input.Axes().Set(name, value);
        owns = true;
    } else if (owns) {
        input.Axes().Set(name, 0);
        owns = false;
    }
}

} // namespace

bool SdlGamepads::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For this event SDL passes a device index; the other controller events carry an instance
        // id, the key of pads_.
        Open(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Remove(event.cdevice.which, input);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        // An unknown id gets a Pad with a null controller here, and its values count in ApplyAxes
        // like those of an opened one.
        Pad& pad = pads_[event.caxis.which];
        const float value = Normalised(event.caxis.value);
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            pad.leftX = value;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            pad.leftY = value;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            pad.leftTrigger = value;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            pad.rightTrigger = value;
            break;
        default:
            break;
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        HandleButton(event.cbutton, input);
        return true;
    default:
        return false;
    }
}

void SdlGamepads::ApplyAxes(Input& input) {
    float horizontal = 0;
    float vertical = 0;
    for (const auto& [id, pad] : pads_) {
        horizontal += PastDeadZone(pad.leftX, kStickDeadZone);
        // The dead zone is applied per pad before summing, so resting offsets of several pads
        // cannot add up. Stick fully forward (-1 in SDL) with the right trigger fully pressed
        // gives 1 + 1 = 2, clamped to 1 below.
        vertical += -PastDeadZone(pad.leftY, kStickDeadZone) + PastDeadZone(pad.rightTrigger, kTriggerDeadZone) -
                    PastDeadZone(pad.leftTrigger, kTriggerDeadZone);
    }
    WriteOwnedAxis(input, "Horizontal", std::clamp(horizontal, -1.0f, 1.0f), ownsHorizontal_);
    WriteOwnedAxis(input, "Vertical", std::clamp(vertical, -1.0f, 1.0f), ownsVertical_);
}

// The ownership flags stay set, so the next ApplyAxes still writes the closing 0 to an axis a pad
// was driving.
void SdlGamepads::Release() {
    for (auto& [id, pad] : pads_) {
        pad.leftX = pad.leftY = pad.leftTrigger = pad.rightTrigger = 0;
        pad.held.clear();
    }
}

void SdlGamepads::CloseAll() {
    for (auto& [id, pad] : pads_) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        }
    }
    pads_.clear();
    ownsHorizontal_ = false;
    ownsVertical_ = false;
}

void SdlGamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        LogWarning(std::string("DesktopHost: could not open game controller: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // May find a Pad that an earlier event created without a controller; it is then completed and
    // keeps its stored state.
    Pad& pad = pads_[id];
    if (pad.controller != nullptr) {
        SDL_GameControllerClose(controller); // announced twice; SDL counts opens
        return;
    }
    pad.controller = controller;
    const char* name = SDL_GameControllerName(controller);
    LogInfo(std::string("DesktopHost: game controller ") + (name != nullptr ? name : "(unnamed)"));
}

void SdlGamepads::Remove(SDL_JoystickID id, Input& input) {
    auto it = pads_.find(id);
    if (it == pads_.end()) {
        return;
    }
    // Taken out before the erase so that HeldByAny below asks only the remaining pads.
    const std::set<std::string> held = std::move(it->second.held);
    if (it->second.controller != nullptr) {
        SDL_GameControllerClose(it->second.controller);
    }
    pads_.erase(it);
    for (const std::string& key : held) {
        if (!HeldByAny(key)) {
            input.FeedKey(key, false);
        }
    }
}

bool SdlGamepads::HeldByAny(const std::string& key) const {
    return std::any_of(pads_.begin(), pads_.end(), [&key](const auto& entry) { return entry.second.held.count(key); });
}

void SdlGamepads::HandleButton(const SDL_ControllerButtonEvent& event, Input& input) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.button));
    if (name == nullptr) {
        return;
    }
    const std::string key = std::string("gamepad ") + name;
    Pad& pad = pads_[event.which];
    // Two controllers pressing the same button make one key, held until both let go.
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        // Asked before the insert, because afterwards this pad's own entry would make the answer
        // true and the press would not be fed.
        if (!HeldByAny(key)) {
            input.FeedKey(key, true);
        }
        pad.held.insert(key);
    } else if (pad.held.erase(key) != 0 && !HeldByAny(key)) {
        // Reached only if this pad had the key recorded, so a button-up that follows Release feeds
        // nothing.
        input.FeedKey(key, false);
    }
}

} // namespace platform
