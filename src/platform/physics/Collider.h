// Base of the shapes that collide. A collider belongs to the nearest enabled Rigidbody on its
// object or its parents (several colliders make one compound body); without one it is static
// scenery. Shapes are scaled by the object's lossy scale and follow their fields: a change is
// picked up at the next step.
//
// Triggers report overlaps (OnTrigger…) and push nothing. A free-standing trigger (no body owns
// it) reports bodies, and sensors: triggers riding on a body, such as a part of a vehicle that
// must set off volumes under its own name and tag. A sensor reports bodies other than its own
// and free-standing triggers, never other sensors or static scenery. Each side's hooks go to the
// components of the object of the collider that touched, plus the object of its body, except
// that a sensor's hooks go to the sensor's own object only: a vehicle hears its hull's overlaps
// once, and its parts' overlaps on the parts.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/Vec3.h"
#include "platform/physics/ShapeField.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

class Rigidbody;
struct Mesh;

namespace physics_internal {
struct ColliderRecord;
class PhysicsWorld;
} // namespace physics_internal

enum class CapsuleDirection { X, Y, Z };

template <> struct EnumNames<CapsuleDirection> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names{"X", "Y", "Z"};
        return names;
    }
};

// A collider's geometry in its object's unscaled local space, compared step to step to see
// whether the simulated shape must be rebuilt.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f; // sphere, capsule
    float height = 2;    // capsule, end to end
    CapsuleDirection direction = CapsuleDirection::Y;
    std::shared_ptr<Mesh> mesh;
    uint32_t meshVersion = 0; // the mesh's version: edited data rebuilds the shape
    bool convex = false;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    ShapeField<bool> isTrigger = false;

    // The body this collider is part of as of the last physics step; nullptr when static.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape Shape() const = 0;

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class physics_internal::PhysicsWorld;
    physics_internal::ColliderRecord* record_ = nullptr;
};

} // namespace platform
