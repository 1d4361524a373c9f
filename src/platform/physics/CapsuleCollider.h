// A capsule along a local axis: `height` end to end (caps included), `radius` around it.
// Scale along the axis stretches the height; the larger of the other two scales the radius.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
public:
    ShapeField<Vec3> center;
    ShapeField<float> radius = 0.5f;
    ShapeField<float> height = 2.0f;
    ShapeField<CapsuleDirection> direction = CapsuleDirection::Y;

    ColliderShape Shape() const override;
    static void Reflect(Registrar<CapsuleCollider>& r);
};

} // namespace platform
