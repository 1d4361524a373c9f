// The ship's motion. The player's ship takes the throttle axis "Vertical" and the steering
// wheel; a scripted ship runs full ahead for the next of its waypoints. Thrust builds up with
// inertia (per physics step), full astern gives only a share of it, the throttle pitches the
// bow but never past MaxBowTilt, and the helm both turns and heels the ship. It also swings
// the motors, tunes the engine note and shows the foam ahead or astern with the speed; the
// foam materials are assets shared by every foam system that uses them.
//
// Its contact side: collisions cost the player's ship hull (and for some obstacles the throttle
// and the drag), wreck a scripted ship, and the player's trigger volumes collect medals and
// fuel, start the level's events and tutorial steps, and complete the level once the ship
// rests in the parking volume "Front". Most of it goes to the HUD, the level events and the
// tutorial through their global instances, each skipped while it does not exist.
//
// lastForce() and lastTorque() are what the last physics step gave the body, in its own axes
// (zero without a body), for tests and debugging views.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Behaviours.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"

namespace game {

class IngameUiManager;

class BoatController : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    bool isPlayer = false;
    std::vector<ObjectRef> m_motors;
    bool m_enableAudio = true;
    platform::Ref<platform::AudioSource> m_boatAudioSource;
    float m_boatAudioMinPitch = 0.4f;
    float m_boatAudioMaxPitch = 1.2f;
    float m_FinalSpeed = 100;
    float m_InertiaFactor = 0.005f;
    float m_turningFactor = 2;
    float m_accelerationTorqueFactor = 35;
    // Degrees of bow up or down beyond which the throttle stops pitching the bow further.
    static constexpr float MaxBowTilt = 6;
    float m_turningTorqueFactor = 35;
    float m_verticalInput = 0;
    float m_horizontalInput = 0;
    platform::Ref<platform::Rigidbody> m_rigidbody;
    float accel = 0;
    float accelBreak = 0;
    platform::AssetRef<platform::Material> particleMat;        // foam while moving ahead
    platform::AssetRef<platform::Material> reverseParticleMat; // foam while going astern
    ObjectRef blastEffect;
    bool isBuoy = false;
    int index = 0;
    std::vector<ObjectRef> wayPoint = std::vector<ObjectRef>(5);
    int starCount = 0;
    ObjectRef _Particle, _crackers, _fuelParticle;

    static void Reflect(platform::Registrar<BoatController>& r);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void setInputs(float vertical, float horizontal);
    // Shows or hides every foam system of the ship (inactive ones too) drawn with one of the
    // two foam materials; other particle systems are left alone.
    void SetFoamVisible(bool visible);
    // The ahead foam's opacity; the fade after the ship is disabled drives it.
    void alphaValue(float v);
    void resetDrag();

    // Delayed calls of the contact side, scheduled by name.
    void showBlast();      // a wrecked ship's explosion shows
    void removeIfSunk();   // a wreck deep enough that no view can see it is removed
    void onflashstar();    // the flying star lands: its slot flashes
    void offstar();        // the slot's star lights and the next medal takes the next slot
    void onFuelFlashBar(); // the fuel icon lands: the tank is full again
    void DelayExplosion();
    void StopAnimation();
    void resumeTimeScale();
    // The tutorial's whole HUD at once; nothing in the game calls it.
    void displayUI();

    static float Lerp(float from, float to, float value);

    platform::Vec3 lastForce() const { return lastForce_; }
    platform::Vec3 lastTorque() const { return lastTorque_; }

private:
    void FollowWaypoints();
    void TintFoam();
    void UpdateThrust();
    float BowTorque() const;

    void PlayerCollision(const platform::Collision& collision);
    void Wreck();
    void CollectMedal(platform::GameObject& medal, IngameUiManager* hud);
    void CollectFuel(platform::GameObject& fuel, IngameUiManager* hud);
    void NamedTrigger(platform::Collider& trigger, IngameUiManager* hud);
    // A copy of an effect template at a world point, travelling with the ship, removed when
    // its particles are done.
    platform::GameObject* SpawnEffect(const ObjectRef& effect, platform::Vec3 at);

    // Sunk this far below where it was wrecked, a wreck is out of every view (the cameras stay
    // above the water) and costs physics for nothing.
    static constexpr float kOutOfSightDepth = 60;

    platform::Vec3 lastForce_, lastTorque_;
    float wreckedAtHeight_ = 0;
    uint32_t fadeTween_ = 0;
    bool warnedNoBody_ = false;
};

} // namespace game
