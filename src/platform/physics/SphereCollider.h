// A sphere of `radius` around `center`. A non-uniform scale takes its largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
public:
    ShapeField<Vec3> center;
    ShapeField<float> radius = 0.5f;

    ColliderShape Shape() const override;
    static void Reflect(Registrar<SphereCollider>& r);
};

} // namespace platform
