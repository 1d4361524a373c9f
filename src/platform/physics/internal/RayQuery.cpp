/*
 * Filters a ray in two stages: needsCollision turns away whole objects by their records, then
 * addSingleResult maps each hit back to a collider record and keeps it if it passes. Bodies pass
 * the first stage without a layer check, so their children's layers count only in the second.
 */
#include "platform/physics/internal/RayQuery.h"

#include "platform/scene/GameObject.h"

namespace platform::physics_internal {

bool RayQuery::InMask(const ColliderRecord& c) const {
    const int layer = c.component->gameObject().layer();
    // A layer outside 0 to 31 is treated as layer 0: with mask 0b100, layer 2 passes and layer 40
    // does not.
    return layer >= 0 && layer < 32 ? ((mask_ >> layer) & 1u) != 0 : (mask_ & 1u) != 0;
}

bool RayQuery::needsCollision(btBroadphaseProxy* proxy) const {
    auto* s =
        static_cast<SimObject*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!s || s->dead) {
        return false;
    }
    if (s->kind == SimObject::Kind::Collider) {
        auto* c = static_cast<ColliderRecord*>(s);
        return c->component && (triggers_ || !c->trigger) && InMask(*c);
    }
    return true; // a body's children are looked at one by one
}

btScalar RayQuery::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    auto* s = static_cast<SimObject*>(r.m_collisionObject->getUserPointer());
    ColliderRecord* c = nullptr;
    if (s->kind == SimObject::Kind::Collider) {
        c = static_cast<ColliderRecord*>(s);
    } else {
        // Bullet names the compound child that was hit in the triangle index.
        auto* b = static_cast<BodyRecord*>(s);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        if (index >= 0 && index < static_cast<int>(b->children.size())) {
            c = b->children[index];
        }
    }
    if (!c || c->dead || !c->component || !InMask(*c)) {
        // Returning the old fraction leaves the ray at its length, so a rejected child hides
        // nothing behind it.
        return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    // A local normal is only rotated, since it is a direction.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

} // namespace platform::physics_internal
