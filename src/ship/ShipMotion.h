// What the player's ship and the scripted ships share: finding the body, the clamped blend
// they smooth with, the motors swinging with the helm and the engine note following the throttle.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace game {

class ShipMotion {
public:
    // The cached body, looked up again while there is none (it may be added after the ship);
    // a ship without one is reported once, through `warned`.
    static platform::Rigidbody* Body(platform::Ref<platform::Rigidbody>& cached,
                                     const platform::Component& ship, bool& warned);
    // `from` below 0, `to` above 1, the straight blend between.
    static float Lerp(float from, float to, float value);
    // An angle read back in 0 … 360 as −180 … 180, so that a blend towards a negative target
    // takes the short way.
    static float SignedAngle(float degrees);
    // Swings each motor's local yaw a step towards −70° × helm; empty slots are skipped.
    static void TurnMotors(const std::vector<platform::Ref<platform::GameObject>>& motors,
                           float horizontalInput, float stepSeconds);
    // Moves the source's pitch a step towards the throttle's note: maxPitch × |throttle|,
    // 0.7 of that astern, never below minPitch.
    static void TuneEnginePitch(platform::AudioSource& source, float verticalInput, float minPitch,
                                float maxPitch, float stepSeconds);
};

} // namespace game
