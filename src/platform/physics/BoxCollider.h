// A box: `size` edge lengths around `center`, in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    ShapeField<Vec3> center;
    ShapeField<Vec3> size = Vec3{1, 1, 1};

    ColliderShape Shape() const override;
    static void Reflect(Registrar<BoxCollider>& r);
};

} // namespace platform
