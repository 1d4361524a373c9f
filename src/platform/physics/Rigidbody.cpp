/*
 * Takes what game code asks of a body and keeps it until the simulation can use it. record_ ties
 * the component to a physics world and is null while it has none. Velocities go straight to the
 * Bullet body when there is one and otherwise wait in pending fields, whereas forces and move
 * targets are always stored for the next step. Vectors pass Accept first, because a single NaN
 * would spread through every later sum. Constraints are also converted to and from JSON here.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {
namespace {

// The order is the bit order of RigidbodyConstraints: the name at index i stands for bit i, and
// both JSON directions rely on it.
const std::vector<std::string>& ConstraintNames() {
    static const std::vector<std::string> names{"FreezePositionX", "FreezePositionY", "FreezePositionZ",
                                                "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"};
    return names;
}

// Zeroes the frozen axes, reading the position or the rotation bits as asked. With FreezePositionY
// set, (3, 5, 1) becomes (3, 0, 1) as a velocity but stays whole as an angular velocity.
Vec3 Masked(Vec3 v, RigidbodyConstraints c, bool rotation) {
    using RC = RigidbodyConstraints;
    auto keep = [&](RC position, RC turn) { return !HasConstraint(c, rotation ? turn : position); };
    return {keep(RC::FreezePositionX, RC::FreezeRotationX) ? v.x : 0.f,
            keep(RC::FreezePositionY, RC::FreezeRotationY) ? v.y : 0.f,
            keep(RC::FreezePositionZ, RC::FreezeRotationZ) ? v.z : 0.f};
}

// The flag is static, so the warning appears once per process, however many bodies are enabled.
void WarnNoService() {
    static bool warned = false;
    if (!warned) {
        warned = true;
        LogWarning("a Rigidbody or Collider was enabled on an engine without a PhysicsService; "
                   "it is not simulated");
    }
}

} // namespace

std::string FieldTraits<RigidbodyConstraints>::FromJson(RigidbodyConstraints& v, const Json& j,
                                                        LoadContext*) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
        long long bits = j.get<long long>();
        // Six constraint bits give 63 as the largest mask; a negative number is refused before the
        // cast could turn it into a huge one.
        if (bits < 0 || bits > 63) {
            return "expected constraint bits 0 … 63, got " + DescribeJson(j);
        }
        v = static_cast<RigidbodyConstraints>(bits);
        return "";
    }
    if (!j.is_array()) {
        return "expected a list of constraint names, got " + DescribeJson(j);
    }
    uint32_t bits = 0;
    for (const auto& name : j) {
        const auto& names = ConstraintNames();
        // An entry that is not a string is treated as not found, so it gets the same error as a
        // misspelt name.
        auto it =
            name.is_string() ? std::find(names.begin(), names.end(), name.get<std::string>()) : names.end();
        if (it == names.end()) {
            return "unknown constraint " + DescribeJson(name) + " (FreezePositionX … FreezeRotationZ)";
        }
        // "FreezeRotationX" is at index 3 and sets 1 << 3 = 8. A repeated name changes nothing.
        bits |= 1u << (it - names.begin());
    }
    // Written only after every name was recognised, so a failed load leaves the old constraints in
    // place.
    v = static_cast<RigidbodyConstraints>(bits);
    return "";
}

// Always writes the list form, even if a number was loaded: 5 becomes ["FreezePositionX",
// "FreezePositionZ"].
Json FieldTraits<RigidbodyConstraints>::ToJson(const RigidbodyConstraints& v) {
    Json out = Json::array();
    for (size_t i = 0; i < ConstraintNames().size(); ++i) {
        if (static_cast<uint32_t>(v) & (1u << i)) {
            out.push_back(ConstraintNames()[i]);
        }
    }
    return out;
}

void Rigidbody::Reflect(Registrar<Rigidbody>& r) {
    r.Field<&Rigidbody::mass>("mass")
        .Field<&Rigidbody::drag>("drag")
        .Field<&Rigidbody::angularDrag>("angularDrag")
        .Field<&Rigidbody::useGravity>("useGravity")
        .Field<&Rigidbody::isKinematic>("isKinematic")
        .Field<&Rigidbody::constraints>("constraints")
        .Field<&Rigidbody::automaticCenterOfMass>("automaticCenterOfMass")
        .Field<&Rigidbody::centerOfMass>("centerOfMass")
        .Field<&Rigidbody::automaticInertiaTensor>("automaticInertiaTensor")
        .Field<&Rigidbody::inertiaTensor>("inertiaTensor");
}

Rigidbody::~Rigidbody() {
    // The world is torn down without OnDisable; leave the simulation here instead.
    if (record_) {
        record_->world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) {
        s->world_->AddBody(*this);
    } else {
        WarnNoService();
    }
}

void Rigidbody::OnDisable() {
    // Goes through the record's own world, not the current engine's, and does nothing for a body
    // that was enabled without a service.
    if (record_) {
        record_->world->RemoveBody(*this);
    }
}

// Returns false so that Accept can end in a call to it and yield the result directly.
bool Rigidbody::Reject(const char* what) const {
    LogWarning("\"" + gameObject().name() + "\": ignored a non-finite " + what);
    return false;
}

Vec3 Rigidbody::velocity() const {
    // A record may exist without a Bullet body, so both are checked.
    return record_ && record_->body ? physics_internal::FromBt(record_->body->getLinearVelocity())
                                    : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Accept(v, "velocity")) {
        return;
    }
    v = Masked(v, constraints, false);
    if (record_ && record_->body) {
        record_->body->setLinearVelocity(physics_internal::ToBt(v));
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return record_ && record_->body ? physics_internal::FromBt(record_->body->getAngularVelocity())
                                    : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Accept(w, "angular velocity")) {
        return;
    }
    w = Masked(w, constraints, true);
    if (record_ && record_->body) {
        record_->body->setAngularVelocity(physics_internal::ToBt(w));
    } else {
        pendingAngularVelocity_ = w;
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // A record holds the centre in use. Without one, an automatic centre is not known yet and the
    // object's origin stands in.
    Vec3 com = record_ ? record_->com : (automaticCenterOfMass ? Vec3::Zero() : centerOfMass);
    const Transform& t = transform();
    return physics_internal::WorldPosition(t) +
           physics_internal::Rotate(physics_internal::WorldRotation(t), com);
}

// v + ω × r, with r measured from the centre of mass. Spinning at (0, 2, 0), a point 3 m along x
// adds (0, 0, -6) to the linear velocity.
Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    return velocity() + Vec3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Accept(force, "force")) {
        return;
    }
    // Each mode has its own sum because mass and step time enter differently; calls between two
    // steps add up.
    switch (mode) {
    case ForceMode::Force:
        pending_.force += force;
        break;
    case ForceMode::Acceleration:
        pending_.acceleration += force;
        break;
    case ForceMode::Impulse:
        pending_.impulse += force;
        break;
    case ForceMode::VelocityChange:
        pending_.velocityChange += force;
        break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    // The rotation is taken at the time of the call, so turning the object before the step does
    // not redirect the force.
    AddForce(physics_internal::Rotate(physics_internal::WorldRotation(transform()), force), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Accept(torque, "torque")) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        pending_.torque += torque;
        break;
    case ForceMode::Acceleration:
        pending_.angularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        pending_.angularImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        pending_.angularVelocityChange += torque;
        break;
    }
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    AddTorque(physics_internal::Rotate(physics_internal::WorldRotation(transform()), torque), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    // Both are checked before anything is added, so a bad point cannot leave the force applied
    // without its turn.
    if (!Accept(force, "force") || !Accept(worldPoint, "force position")) {
        return;
    }
    // The turn of a mass-independent mode needs the mass: express it as a force or an impulse.
    const float m = record_ ? record_->settings.mass : (std::isfinite(mass) && mass > 0 ? mass : 1.0f);
    // With a mass of 4, an acceleration of 3 becomes a force of 12, and a velocity change of 3 an
    // impulse of 12.
    if (mode == ForceMode::Acceleration) {
        force *= m;
        mode = ForceMode::Force;
    } else if (mode == ForceMode::VelocityChange) {
        force *= m;
        mode = ForceMode::Impulse;
    }
    // Uses the force as converted above, so the turn and the force share the same units and mode.
    const Vec3 turn = Vec3::Cross(worldPoint - worldCenterOfMass(), force);
    AddForce(force, mode);
    AddTorque(turn, mode);
}

void Rigidbody::MovePosition(Vec3 worldPosition) {
    if (Accept(worldPosition, "MovePosition target")) {
        movePosition_ = worldPosition;
        // A flag marks the request because any position, zero included, is a valid target. A
        // second call before the step replaces the first.
        hasMovePosition_ = true;
    }
}

void Rigidbody::MoveRotation(Quat worldRotation) {
    if (!physics_internal::IsFinite(worldRotation)) {
        LogWarning("\"" + gameObject().name() + "\": ignored a non-finite MoveRotation target");
        return;
    }
    // Stored at unit length, since a rotation by an unnormalised quaternion would also scale.
    moveRotation_ = worldRotation.Normalized();
    hasMoveRotation_ = true;
}

} // namespace platform
