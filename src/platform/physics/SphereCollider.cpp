/*
 * Packs the sphere's centre and radius, unscaled, into the shape value that physics reads, and
 * binds the fields to their data names.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::Reflect(Registrar<SphereCollider>& r) {
    r.Field<&SphereCollider::isTrigger>("isTrigger")
        .Field<&SphereCollider::center>("center")
        .Field<&SphereCollider::radius>("radius");
}

} // namespace platform
