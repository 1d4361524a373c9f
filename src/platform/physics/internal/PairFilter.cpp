/*
 * Answers for each pair of broadphase proxies whether Bullet should follow it, testing the masks
 * first, then the layers, then ownership.
 */
#include "platform/physics/internal/PairFilter.h"

#include "platform/physics/internal/Records.h"

namespace platform::physics_internal {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept each other; one willing mask is not enough.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    auto* s0 = static_cast<SimObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* s1 = static_cast<SimObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    // An object without a record has no layer, so the masks alone decide.
    if (!s0 || !s1) {
        return true;
    }
    if (!layers_.Collide(s0->layer, s1->layer)) {
        return false;
    }
    auto ridesOn = [](const SimObject* a, const SimObject* b) {
        return a->kind == SimObject::Kind::Collider && static_cast<const ColliderRecord*>(a)->body == b;
    };
    // Asked both ways, as either proxy may be the sensor.
    return !ridesOn(s0, s1) && !ridesOn(s1, s0);
}

} // namespace platform::physics_internal
