// Bullet's ray callback for Physics::Raycast: keeps the nearest hit whose collider is alive,
// on a layer in the mask, and a trigger only when asked. A body's compound is tested child by
// child, so that each child collider's own layer counts.
#pragma once

#include <cstdint>

#include <btBulletCollisionCommon.h>

#include "platform/physics/internal/Records.h"

namespace platform::physics_internal {

class RayQuery final : public btCollisionWorld::RayResultCallback {
public:
    RayQuery(uint32_t layerMask, bool triggers) : mask_(layerMask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

    ColliderRecord* hit = nullptr;
    btVector3 normal{0, 1, 0}; // world

private:
    bool InMask(const ColliderRecord& c) const;

    uint32_t mask_;
    bool triggers_;
};

} // namespace platform::physics_internal
