// Turns a collider's description into a Bullet shape, scaled by its object's lossy scale.
// Bad sizes are logged and replaced by small positive ones, so a shape always exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/Collider.h"

namespace platform::physics_internal {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    // Triangle data a static mesh shape points into.
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btVector3 offset{0, 0, 0}; // the scaled centre, where the shape sits in its object
    float volume = 0;          // m³, for the mass split between compound children
};

// `onBody`: a moving body, which cannot carry a triangle surface. `who` names the object in logs.
BuiltShape BuildShape(const ColliderShape& shape, Vec3 lossyScale, bool onBody, const std::string& who);

} // namespace platform::physics_internal
