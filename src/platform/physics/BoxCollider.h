// A box: `size` edge lengths around `center`, in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

    ColliderShape Shape() const override;
    static void Reflect(Registrar<BoxCollider>& r);
};

} // namespace platform
