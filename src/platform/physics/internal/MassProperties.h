// Centre of mass and principal moments of a compound body from its child shapes, the mass
// split by volume. Bullet's own compound inertia is that of the bounding box about the local
// origin, which is far off for a long hull with an offset superstructure.
#pragma once

#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/math/Vec3.h"

namespace platform::physics_internal {

struct MassChild {
    btTransform local; // in the body's object frame (rotation and position, no scale)
    const btCollisionShape* shape;
    float volume;
};

// The volume weighted centre of the children; the origin when there are none.
Vec3 CenterOfMass(const std::vector<MassChild>& children);
// Principal moments about axes through `com` parallel to the object's axes (products of
// inertia are dropped: Bullet bodies take a diagonal tensor). Always positive.
Vec3 PrincipalInertia(const std::vector<MassChild>& children, float mass, Vec3 com);

} // namespace platform::physics_internal
