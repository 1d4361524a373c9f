/*
 * Gives ships stateless helpers that move motors and engine pitch a fraction of the way to a
 * target on each call. The cached body and the warning flag belong to the caller, who passes the
 * same ones every time.
 */
#include "ship/ShipMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace game {

using namespace platform;

Rigidbody* ShipMotion::Body(Ref<Rigidbody>& cached, const Component& ship, bool& warned) {
    if (!cached) {
        cached = ship.GetComponent<Rigidbody>();
    }
    if (!cached && !warned) {
        warned = true;
        LogWarning(ship.Type().name + " on " + ship.gameObject().name() +
                   ": no Rigidbody, so the ship cannot move");
    }
    return cached.get();
}

float ShipMotion::Lerp(float from, float to, float value) {
    if (value < 0) {
        return from;
    }
    if (value > 1) {
        return to;
    }
    return from + (to - from) * value;
}

float ShipMotion::SignedAngle(float degrees) {
    // 350 becomes -10, so a motor just past zero does not swing almost a full turn.
    return degrees > 180 ? degrees - 360 : degrees;
}

void ShipMotion::TurnMotors(const std::vector<Ref<GameObject>>& motors, float horizontalInput,
                            float stepSeconds) {
    const float target = -70 * horizontalInput;
    for (const Ref<GameObject>& motor : motors) {
        GameObject* o = motor.get();
        if (!o) {
            continue;
        }
        Transform& t = o->transform();
        const Vec3 e = t.localEulerAngles();
        // A step of 0.02 s covers 0.2 of the gap: from 0 towards -70 the yaw moves to -14. Steps
        // of 0.1 s or more land on the target.
        const float yaw = Lerp(SignedAngle(e.y), target, 10 * stepSeconds);
        t.SetLocalEulerAngles({e.x, yaw, e.z});
    }
}

void ShipMotion::TuneEnginePitch(AudioSource& source, float verticalInput, float minPitch, float maxPitch,
                                 float stepSeconds) {
    float target = maxPitch * std::fabs(verticalInput);
    if (verticalInput < 0) {
        target *= 0.7f;
    }
    // Applied after the astern cut: a maxPitch of 2 at a throttle of -0.5 gives 0.7, which is
    // raised if minPitch is higher.
    target = std::max(target, minPitch);
    source.pitch = Lerp(source.pitch, target, 0.5f * stepSeconds);
}

} // namespace game
