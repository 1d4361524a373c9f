/*
 * Drives a ship from a throttle and a helm value, which Update takes from the player's controls or
 * from steering towards waypoints. FixedUpdate turns the two into thrust, applies force and torque
 * to the body, then moves the motors and tunes the engine's pitch. The foam materials follow the
 * player's thrust while the controller is enabled; disabling it starts a fade that enabling it
 * again cancels. Start has to come before the first physics step, since it finds the body and sets
 * the astern thrust limit.
 */
#include "ship/BoatController.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "ship/ShipMotion.h"
#include "ship/SteeringInput.h"

namespace game {

using namespace platform;

namespace {
constexpr const char* kTint = "_TintColor";
constexpr float kWaypointReach = 15; // metres: close enough to make for the next one
} // namespace

void BoatController::Reflect(Registrar<BoatController>& r) {
    r.Field<&BoatController::isPlayer>("isPlayer")
        .Field<&BoatController::m_motors>("m_motors")
        .Field<&BoatController::m_enableAudio>("m_enableAudio")
        .Field<&BoatController::m_boatAudioSource>("m_boatAudioSource")
        .Field<&BoatController::m_boatAudioMinPitch>("m_boatAudioMinPitch")
        .Field<&BoatController::m_boatAudioMaxPitch>("m_boatAudioMaxPitch")
        .Field<&BoatController::m_FinalSpeed>("m_FinalSpeed")
        .Field<&BoatController::m_InertiaFactor>("m_InertiaFactor")
        .Field<&BoatController::m_turningFactor>("m_turningFactor")
        .Field<&BoatController::m_accelerationTorqueFactor>("m_accelerationTorqueFactor")
        .Field<&BoatController::m_turningTorqueFactor>("m_turningTorqueFactor")
        .Field<&BoatController::m_verticalInput>("m_verticalInput")
        .Field<&BoatController::m_horizontalInput>("m_horizontalInput")
        .Field<&BoatController::m_rigidbody>("m_rigidbody")
        .Field<&BoatController::accel>("accel")
        .Field<&BoatController::accelBreak>("accelBreak")
        .Field<&BoatController::particleMat>("particleMat")
        .Field<&BoatController::reverseParticleMat>("reverseParticleMat")
        .Field<&BoatController::blastEffect>("blastEffect")
        .Field<&BoatController::isBuoy>("isBuoy")
        .Field<&BoatController::index>("index")
        .Field<&BoatController::wayPoint>("wayPoint")
        .Field<&BoatController::starCount>("starCount")
        .Field<&BoatController::_Particle>("_Particle")
        .Field<&BoatController::_crackers>("_crackers")
        .Field<&BoatController::_fuelParticle>("_fuelParticle")
        .Method<&BoatController::resetDrag>("resetDrag")
        .Method<&BoatController::alphaValue>("alphaValue")
        .Method<&BoatController::SetFoamVisible>("SetFoamVisible")
        .Method<&BoatController::showBlast>("showBlast")
        .Method<&BoatController::removeIfSunk>("removeIfSunk")
        .Method<&BoatController::onflashstar>("onflashstar")
        .Method<&BoatController::offstar>("offstar")
        .Method<&BoatController::onFuelFlashBar>("onFuelFlashBar")
        .Method<&BoatController::DelayExplosion>("DelayExplosion")
        .Method<&BoatController::StopAnimation>("StopAnimation")
        .Method<&BoatController::resumeTimeScale>("resumeTimeScale")
        .Method<&BoatController::displayUI>("displayUI");
}

float BoatController::Lerp(float from, float to, float value) {
    return ShipMotion::Lerp(from, to, value);
}

void BoatController::Start() {
    m_rigidbody = GetComponent<Rigidbody>();
    accelBreak = static_cast<float>(0.3 * m_FinalSpeed); // in double, so that 100 gives exactly 30
    // The player's ahead foam starts fully transparent and stays so until TintFoam first sees a
    // positive thrust.
    if (isPlayer && particleMat) {
        particleMat->SetColor(kTint, {1, 1, 1, 0});
    }
}

void BoatController::Update() {
    if (isPlayer) {
        m_verticalInput = GetInput().GetAxis("Vertical");
        m_horizontalInput = ReadSteeringValue();
        return;
    }
    FollowWaypoints();
}

void BoatController::FollowWaypoints() {
    const int count = static_cast<int>(wayPoint.size());
    // index is open to change from outside and the list may have shrunk, so a value out of range
    // restarts the route. With an empty list it rests at 0 and no element is read.
    if (index < 0 || index >= count) {
        index = 0;
    }
    GameObject* target = count > 0 ? wayPoint[index].get() : nullptr;
    if (target && Vec3::Distance(transform().position(), target->transform().position()) < kWaypointReach) {
        // The route is a loop: with three waypoints, 2 is followed by 0. At most one waypoint is
        // passed per call, and the next slot may be empty, which is why target is tested again
        // below.
        index = (index + 1) % count;
        target = wayPoint[index].get();
    }
    // Without a target both inputs go to zero, so the thrust runs down. An empty slot is not
    // skipped; index stays on it.
    if (!target) {
        m_verticalInput = 0;
        m_horizontalInput = 0;
        return;
    }
    const Vec3 r = transform().InverseTransformPoint(target->transform().position());
    const float distance = r.Magnitude();
    // The sideways share of the direction to the target, so it stays within -1 and 1. A target 30
    // to the side and 40 ahead is 50 away and gives 0.6. The test avoids dividing by zero on top
    // of the target.
    m_horizontalInput = distance > 0 ? r.x / distance : 0;
    m_verticalInput = 1;
}

void BoatController::FixedUpdate() {
    const float dt = Time::deltaTime();
    if (isPlayer) {
        TintFoam();
    }
    UpdateThrust();

    // Cleared first, so a step without a body leaves zeros here instead of the previous push.
    lastForce_ = {};
    lastTorque_ = {};
    if (Rigidbody* body = ShipMotion::Body(m_rigidbody, *this, warnedNoBody_)) {
        lastForce_ = {0, 0, accel};
        lastTorque_ = {BowTorque(), m_horizontalInput * m_turningFactor,
                       -m_turningTorqueFactor * m_horizontalInput};
        body->AddRelativeForce(lastForce_);
        body->AddRelativeTorque(lastTorque_);
    }

    ShipMotion::TurnMotors(m_motors, m_horizontalInput, dt);
    if (AudioSource* source = m_boatAudioSource.get(); source && m_enableAudio) {
        ShipMotion::TuneEnginePitch(*source, m_verticalInput, m_boatAudioMinPitch, m_boatAudioMaxPitch, dt);
    }
}

// Reads the speed before this step's change, so the foam trails the throttle by a step.
void BoatController::TintFoam() {
    // A thrust of 50 out of 100 tints the ahead foam with alpha 0.5, and -30 tints the reverse
    // foam with 0.3. One material at most is written per step; the other keeps its last tint.
    const float ratio = m_FinalSpeed != 0 ? accel / m_FinalSpeed : 0;
    if (ratio > 0) {
        if (particleMat) {
            particleMat->SetColor(kTint, {1, 1, 1, ratio});
        }
    } else if (reverseParticleMat) {
        reverseParticleMat->SetColor(kTint, {1, 1, 1, std::fabs(ratio)});
    }
}

// Unlike a plain increment, this settles on a target in proportion to the throttle. With speed 100
// and inertia 0.005, half throttle heads for 50 by about 0.5 a step, and full astern heads for -30
// by about 1 a step.
void BoatController::UpdateThrust() {
    const float throttle = Mathf::Clamp(m_verticalInput, -1.0f, 1.0f);
    const float target = throttle >= 0 ? m_FinalSpeed * throttle : accelBreak * throttle;
    float change = m_FinalSpeed * m_InertiaFactor;
    // The doubled rate also applies while the ship still has thrust ahead, so reversing slows it
    // faster than letting go of the throttle.
    if (throttle < 0) {
        change *= 2;
    }
    accel = Mathf::MoveTowards(accel, target, change);
}

float BoatController::BowTorque() const {
    const float pitch = ShipMotion::SignedAngle(transform().eulerAngles().x); // negative: bow up
    const float torque = -m_accelerationTorqueFactor * m_verticalInput;
    // The torque is dropped only when it would push the bow further past the limit it has already
    // crossed. Torque the other way still passes, so the throttle can bring the bow back.
    if ((torque < 0 && pitch < -MaxBowTilt) || (torque > 0 && pitch > MaxBowTilt)) {
        return 0;
    }
    return torque;
}

void BoatController::OnEnable() {
    // A fade still running from an earlier disable would keep overwriting the foam.
    if (fadeTween_ != 0) {
        Tween::Cancel(fadeTween_);
        // Zero stands for no fade to cancel.
        fadeTween_ = 0;
    }
}

void BoatController::OnDisable() {
    // While the ship is being removed the tween is dropped at its first update, as its object
    // no longer resolves; only a world without a running engine must not start one.
    if (!Engine::CurrentOrNull()) {
        return;
    }
    // The fade runs from 1 whatever the tint was before, and reaches the ahead foam alone.
    // alphaValue is named by string here and in Reflect, so a rename has to change both.
    fadeTween_ = Tween::Value(gameObject(), 1, 0, 2).setEase("easeOutQuad").setOnUpdate("alphaValue").id();
}

// These values last until the next Update, which writes both inputs on each of its paths.
void BoatController::setInputs(float vertical, float horizontal) {
    m_verticalInput = vertical;
    m_horizontalInput = horizontal;
}

void BoatController::SetFoamVisible(bool visible) {
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        const Material* m = ps->material.get();
        // Foam is recognised by sharing one of the two materials, so the ship's other effects are
        // left alone. The null test keeps a system without a material from matching an unset foam
        // slot.
        if (m && (m == particleMat.get() || m == reverseParticleMat.get())) {
            ps->rendererEnabled = visible;
        }
    }
}

void BoatController::alphaValue(float v) {
    if (particleMat) {
        particleMat->SetColor(kTint, {1, 1, 1, v});
    }
}

void BoatController::resetDrag() {
    if (Rigidbody* body = ShipMotion::Body(m_rigidbody, *this, warnedNoBody_)) {
        body->drag = 2;
    }
}

} // namespace game
