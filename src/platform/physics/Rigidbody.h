// Puts an object under the physics simulation. The object's Transform stays the truth between
// steps: game code may move it (a teleport that keeps the velocity), and each physics step
// writes the simulated placement back. Colliders on the object and on its children form the
// body's shape. Bodies never fall asleep, so forces from driving code always act.
//
// Forces given at any time (usually in FixedUpdate) are applied exactly once, in the next
// physics step. Drag is this engine's own model, applied after each step:
//   v ← v · max(0, 1 − drag · dt)   and   ω ← ω · max(0, 1 − angularDrag · dt).
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

namespace physics_internal {
struct BodyRecord;
class PhysicsWorld;
} // namespace physics_internal

enum class ForceMode {
    Force,          // N, continuous: scaled by the step time and the mass
    Acceleration,   // m/s², continuous, regardless of mass
    Impulse,        // N·s, at once, scaled by the mass
    VelocityChange, // m/s, at once, regardless of mass
};

// Axes held still, in world axes. Combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = 7 << 0,
    FreezeRotation = 7 << 3,
    FreezeAll = 63,
};
inline constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(c)) == static_cast<uint32_t>(c);
}

// In data: a list of names, e.g. ["FreezeRotationX", "FreezeRotationZ"], or a bit mask number.
template <> struct FieldTraits<RigidbodyConstraints> {
    static constexpr const char* kName = "constraints";
    static std::string FromJson(RigidbodyConstraints& v, const Json& j, LoadContext*);
    static Json ToJson(const RigidbodyConstraints& v);
    static void Copy(RigidbodyConstraints& d, const RigidbodyConstraints& s, const CloneMap&) { d = s; }
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1; // kg; bad values are logged and read as 1
    float drag = 0; // 1/s
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by game code (MovePosition, or the Transform); pushes dynamic bodies aside.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Local to the object (rotated with it, not scaled). While automatic, it is the volume
    // weighted centre of the colliders and centerOfMass reads the value in use.
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass;
    // Principal moments (kg·m²) about the body's local axes; automatic sums the colliders'.
    bool automaticInertiaTensor = true;
    Vec3 inertiaTensor;

    void SetCenterOfMass(Vec3 local) {
        centerOfMass = local;
        automaticCenterOfMass = false;
    }
    void SetInertiaTensor(Vec3 moments) {
        inertiaTensor = moments;
        automaticInertiaTensor = false;
    }

    // World, m/s and rad/s. Setting takes effect at once; frozen axes stay at 0.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    Vec3 worldCenterOfMass() const;
    // Velocity of a world point moving with the body.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // In the body's own axes (x right, y up, z forward), turned to world with its rotation.
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force on the centre of mass plus the turn it gives.
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // Kinematic bodies reach the placement at the next step, with the velocity that takes, so
    // they push what they meet; dynamic bodies are placed there directly.
    void MovePosition(Vec3 worldPosition);
    void MoveRotation(Quat worldRotation);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Registrar<Rigidbody>& r);

private:
    friend class physics_internal::PhysicsWorld;

    // What game code asked for since the last step, all in world axes.
    struct PendingForces {
        Vec3 force, acceleration, impulse, velocityChange;
        Vec3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    };
    bool Accept(Vec3 v, const char* what) const {
        // Written out rather than std::isfinite thrice: forces come every step from several places.
        return (v.x - v.x == 0 && v.y - v.y == 0 && v.z - v.z == 0) || Reject(what);
    }
    bool Reject(const char* what) const;

    physics_internal::BodyRecord* record_ = nullptr;
    PendingForces pending_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_;
    Quat moveRotation_;
    // Velocities set while the body is not yet simulated.
    Vec3 pendingVelocity_, pendingAngularVelocity_;
};

} // namespace platform
