// A capsule along a local axis: `height` end to end (caps included), `radius` around it.
// Scale along the axis stretches the height; the larger of the other two scales the radius.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2;
    CapsuleDirection direction = CapsuleDirection::Y;

    ColliderShape Shape() const override;
    static void Reflect(Registrar<CapsuleCollider>& r);
};

} // namespace platform
