/*
 * Drives a ship that circles under the player's throttle. Update samples the throttle each frame
 * and fixes the helm at 1; FixedUpdate turns those two values into thrust, a push and a turning
 * torque on the body, and then the motion of motors and fans and the engine's pitch. Start has to
 * run before the first physics step, since it finds the body and sets the astern limit.
 */
#include "ship/AIBoatController.h"

#include "ship/ShipMotion.h"

namespace game {

using namespace platform;

void AIBoatController::Reflect(Registrar<AIBoatController>& r) {
    r.Field<&AIBoatController::m_motors>("m_motors")
        .Field<&AIBoatController::m_enableAudio>("m_enableAudio")
        .Field<&AIBoatController::m_boatAudioSource>("m_boatAudioSource")
        .Field<&AIBoatController::m_boatAudioMinPitch>("m_boatAudioMinPitch")
        .Field<&AIBoatController::m_boatAudioMaxPitch>("m_boatAudioMaxPitch")
        .Field<&AIBoatController::m_FinalSpeed>("m_FinalSpeed")
        .Field<&AIBoatController::m_InertiaFactor>("m_InertiaFactor")
        .Field<&AIBoatController::m_turningFactor>("m_turningFactor")
        .Field<&AIBoatController::m_accelerationTorqueFactor>("m_accelerationTorqueFactor")
        .Field<&AIBoatController::m_turningTorqueFactor>("m_turningTorqueFactor")
        .Field<&AIBoatController::m_verticalInput>("m_verticalInput")
        .Field<&AIBoatController::m_horizontalInput>("m_horizontalInput")
        .Field<&AIBoatController::m_rigidbody>("m_rigidbody")
        .Field<&AIBoatController::accel>("accel")
        .Field<&AIBoatController::accelBreak>("accelBreak")
        .Field<&AIBoatController::fans>("fans")
        .Method<&AIBoatController::initPosition>("initPosition");
}

void AIBoatController::Start() {
    m_rigidbody = GetComponent<Rigidbody>();
    accelBreak = static_cast<float>(0.3 * m_FinalSpeed); // in double, so that 100 gives exactly 30
}

void AIBoatController::Update() {
    m_verticalInput = GetInput().GetAxis("Vertical");
    m_horizontalInput = 1;
}

void AIBoatController::FixedUpdate() {
    const float dt = Time::deltaTime();
    UpdateThrust();

    // Cleared first, so that without a body the getters report zero and not an earlier step's
    // push.
    lastForce_ = {};
    lastTorque_ = {};
    if (Rigidbody* body = ShipMotion::Body(m_rigidbody, *this, warnedNoBody_)) {
        const float v = m_verticalInput, h = m_horizontalInput;
        lastForce_ = {0, 0, accel};
        lastTorque_ = {-m_accelerationTorqueFactor * v, h * m_turningFactor, -m_turningTorqueFactor * h};
        body->AddRelativeForce(lastForce_);
        body->AddRelativeTorque(lastTorque_);
    }

    ShipMotion::TurnMotors(m_motors, m_horizontalInput, dt);
    SpinFans(dt);
    if (AudioSource* source = m_boatAudioSource.get(); source && m_enableAudio) {
        ShipMotion::TuneEnginePitch(*source, m_verticalInput, m_boatAudioMinPitch, m_boatAudioMaxPitch, dt);
    }
}

void AIBoatController::UpdateThrust() {
    const float v = m_verticalInput;
    const float step = m_FinalSpeed * m_InertiaFactor;
    if (v > 0) {
        if (accel < m_FinalSpeed) {
            accel = v * (accel + step);
        }
    } else if (v == 0) {
        if (accel > 0) {
            accel -= step;
        }
        if (accel < 0) {
            accel += step;
        }
    } else if (accel > -accelBreak) {
        // Astern builds at twice the step, whatever the size of the throttle. The limit is tested
        // before the change, so the thrust can pass -accelBreak by less than one change.
        accel -= 2 * step;
    }
}

void AIBoatController::SpinFans(float stepSeconds) {
    const float target = -360 * m_verticalInput;
    for (const ObjectRef& fan : fans) {
        GameObject* o = fan.get();
        // Slots may be empty: the list starts with three unset references.
        if (!o) {
            continue;
        }
        Transform& t = o->transform();
        const Vec3 e = t.localEulerAngles();
        // Only the roll changes. The blend weight grows with the step length, 0.2 for a step of
        // 0.02 s, and the target is -360 degrees at full throttle.
        const float roll = ShipMotion::Lerp(ShipMotion::SignedAngle(e.z), target, 10 * stepSeconds);
        t.SetLocalEulerAngles({e.x, e.y, roll});
    }
}

// These values last until the next Update, which writes both fields again.
void AIBoatController::setInputs(float vertical, float horizontal) {
    m_verticalInput = vertical;
    m_horizontalInput = horizontal;
}

} // namespace game
