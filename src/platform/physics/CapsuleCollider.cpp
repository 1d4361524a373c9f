/*
 * Copies the capsule's fields into a ColliderShape for comparison between steps and registers them
 * by name. `size` keeps its default, and isTrigger is registered but is not part of the shape.
 */
#include "platform/physics/CapsuleCollider.h"

namespace platform {

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::Reflect(Registrar<CapsuleCollider>& r) {
    r.Field<&CapsuleCollider::isTrigger>("isTrigger")
        .Field<&CapsuleCollider::center>("center")
        .Field<&CapsuleCollider::radius>("radius")
        .Field<&CapsuleCollider::height>("height")
        .Field<&CapsuleCollider::direction>("direction");
}

} // namespace platform
