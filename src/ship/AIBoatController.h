// A simpler ship drive: the throttle axis "Vertical" with the helm held hard to starboard, so
// the ship circles. Ahead, each step's thrust is the throttle times (last thrust + a step), so
// a part throttle settles low; with the throttle off the thrust may stop short of rest. It
// spins up to three fans with the throttle; motors and the engine note behave as on
// BoatController.
//
// lastForce() and lastTorque(): what the last physics step gave the body, in its own axes.
#pragma once

#include <vector>

#include "platform/Behaviours.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class AIBoatController : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    std::vector<ObjectRef> m_motors;
    bool m_enableAudio = true;
    platform::Ref<platform::AudioSource> m_boatAudioSource;
    float m_boatAudioMinPitch = 0.4f;
    float m_boatAudioMaxPitch = 1.2f;
    float m_FinalSpeed = 100;
    float m_InertiaFactor = 0.005f;
    float m_turningFactor = 2;
    float m_accelerationTorqueFactor = 35;
    float m_turningTorqueFactor = 35;
    float m_verticalInput = 0;
    float m_horizontalInput = 0;
    platform::Ref<platform::Rigidbody> m_rigidbody;
    float accel = 0;
    float accelBreak = 0;
    std::vector<ObjectRef> fans = std::vector<ObjectRef>(3);

    static void Reflect(platform::Registrar<AIBoatController>& r);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void setInputs(float vertical, float horizontal);
    void initPosition() {}

    platform::Vec3 lastForce() const { return lastForce_; }
    platform::Vec3 lastTorque() const { return lastTorque_; }

private:
    void UpdateThrust();
    void SpinFans(float stepSeconds);

    platform::Vec3 lastForce_, lastTorque_;
    bool warnedNoBody_ = false;
};

} // namespace game
