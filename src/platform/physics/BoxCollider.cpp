/*
 * Copies the box's fields into a ColliderShape; radius, height and the rest keep their defaults
 * and so never differ between two boxes.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::Reflect(Registrar<BoxCollider>& r) {
    r.Field<&BoxCollider::isTrigger>("isTrigger")
        .Field<&BoxCollider::center>("center")
        .Field<&BoxCollider::size>("size");
}

} // namespace platform
