/*
 * Forwards static calls from game code to the service bound to the current engine, which is looked
 * up afresh on each call. Settings and Raycast go through ServiceFor, which logs a missing
 * service, while the two getters quietly return a default.
 */
#include "platform/physics/Physics.h"

#include "platform/log/Log.h"
#include "platform/physics/PhysicsService.h"

namespace platform {
namespace {

PhysicsService* ServiceFor(const char* what) {
    PhysicsService* s = PhysicsService::Current();
    if (!s) {
        LogWarning(std::string("Physics.") + what + ": the running engine has no PhysicsService");
    }
    return s;
}

} // namespace

Vec3 Physics::gravity() {
    PhysicsService* s = PhysicsService::Current();
    // Matches the fallback of PhysicsStepListener::StepGravity; keep the two equal.
    return s ? s->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(Vec3 g) {
    if (PhysicsService* s = ServiceFor("SetGravity")) {
        s->SetGravity(g);
    }
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsService* s = ServiceFor("IgnoreLayerCollision")) {
        s->IgnoreLayerCollision(layerA, layerB, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsService* s = PhysicsService::Current();
    return s && s->GetIgnoreLayerCollision(layerA, layerB);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      QueryTriggers triggers) {
    PhysicsService* s = ServiceFor("Raycast");
    // Without a service this returns false and leaves hit untouched.
    return s && s->Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

} // namespace platform
