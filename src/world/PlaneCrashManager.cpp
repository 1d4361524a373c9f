/*
 * Hands the plane from its path mover to physics when it enters the crash volume. The mover is
 * stopped, its speed becomes the body's velocity, and the spin is ended by a delayed
 * AutoRotateOff. Mover, body, spinner and explosion are each optional, and a missing one is passed
 * over silently.
 */
#include "world/PlaneCrashManager.h"

#include "platform/motion/WaypointPathMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/AutoRotator.h"

namespace game {

using namespace platform;

void PlaneCrashManager::Reflect(Registrar<PlaneCrashManager>& r) {
    r.Field<&PlaneCrashManager::Explosion>("Explosion")
        .Field<&PlaneCrashManager::Explosion1>("Explosion1")
        .Method<&PlaneCrashManager::AutoRotateOff>("AutoRotateOff")
        .Static<&PlaneCrashManager::instance>("instance");
}

void PlaneCrashManager::Start() { instance = this; }

void PlaneCrashManager::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "PlaneCrash") {
        return;
    }
    if (GameObject* explosion = Explosion.get()) {
        explosion->SetActive(true);
    }
    // The path would otherwise keep carrying the plane: it leaves it with the speed it flew at.
    Vec3 flight;
    if (auto* mover = GetComponent<WaypointPathMover>(); mover && mover->IsPlaying()) {
        mover->Stop();
        // A speed of 30 gives a velocity of 30 along the plane's forward direction.
        flight = transform().forward() * mover->speed;
    }
    if (auto* body = GetComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
        // Without a playing mover there is no flight speed to hand over, and the body keeps the
        // velocity it has.
        if (flight.SqrMagnitude() > 0) {
            body->SetVelocity(flight);
        }
    }
    if (auto* spinner = GetComponent<AutoRotator>()) {
        spinner->SetEnabled(true);
        Invoke("AutoRotateOff", kSpinSeconds);
    }
}

void PlaneCrashManager::AutoRotateOff() {
    if (auto* spinner = GetComponent<AutoRotator>()) {
        spinner->SetEnabled(false);
    }
}

} // namespace game
