/*
 * Hands the simulation a mesh collider's asset pointer, mesh version and hull flag, without
 * copying any geometry.
 */
#include "platform/physics/MeshCollider.h"

namespace platform {

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = mesh->asset;
    // Without a mesh the version is 0.
    s.meshVersion = s.mesh ? s.mesh->version : 0;
    s.convex = convex;
    return s;
}

void MeshCollider::Reflect(Registrar<MeshCollider>& r) {
    r.Field<&MeshCollider::isTrigger>("isTrigger")
        .Field<&MeshCollider::mesh>("mesh")
        .Field<&MeshCollider::convex>("convex");
}

} // namespace platform
