// The simulation's side of each registered Rigidbody and Collider. Owned by the PhysicsWorld;
// a record outlives its component's registration until the next step start, so that contact
// lists and Bullet objects can still name it while hooks remove things.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/ShapeFactory.h"
#include "platform/scene/Handle.h"

namespace platform {
class Transform;
}

namespace platform::physics_internal {

class PhysicsWorld;

// What a Bullet collision object stands for; its user pointer points at one of these.
struct SimObject {
    enum class Kind { Body, Collider };
    explicit SimObject(Kind k) : kind(k) {}
    Kind kind;
    Handle handle;     // of the component: the stable order of contact reports
    int layer = 0;     // of the object, as last pushed to the broadphase
    bool dead = false; // the component left; removed from Bullet at the next step start
    PhysicsWorld* world = nullptr;
    std::vector<std::string> warnings; // each logged once, not every step
};

struct ColliderRecord;

// The Rigidbody fields that shape the Bullet body; a change rebuilds it.
struct BodySettings {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass;
    bool automaticInertia = true;
    Vec3 inertia;
    bool operator==(const BodySettings&) const = default;
};

struct BodyRecord : SimObject {
    BodyRecord() : SimObject(Kind::Body) {}
    Rigidbody* component = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children; // compound children, in child index order
    std::vector<ColliderRecord*> triggers; // trigger colliders riding on the body
    bool inWorld = false;
    bool rebuild = true;
    BodySettings settings;
    Vec3 com;          // local centre of mass in use
    Vec3 lastPosition; // the object's world placement as last written or pushed
    Quat lastRotation;
    Vec3 startVelocity;          // at the start of the current step, for contact reports
    bool kinematicMoved = false; // MovePosition/MoveRotation placed it for this step
};

struct ColliderRecord : SimObject {
    ColliderRecord() : SimObject(Kind::Collider) {}
    Collider* component = nullptr;
    BodyRecord* body = nullptr; // owner; nullptr for static scenery
    bool trigger = false;
    ColliderShape shape; // as last built
    Vec3 scale{1, 1, 1};
    BuiltShape built;
    // Where the shape sits relative to its body's object (rotation and position, no scale),
    // or to its own object when it has no body.
    btTransform local = btTransform::getIdentity();
    std::unique_ptr<btCollisionObject> object; // static and trigger colliders only
    bool inWorld = false;
    bool rebuild = true;  // the shape must be built again
    bool reattach = true; // its own collision object must be set up again
    Vec3 lastPosition;    // the collider object's placement as last pushed
    Quat lastRotation;
    std::vector<const Transform*> chain; // the collider's object up to its owner, to see reparenting
    // Read every step: colliders of bodies, which move with them. The others are still
    // scenery, read again only when noted as stale.
    bool polled = false;
    bool stale = true;         // still scenery that moved or is new: read at the next sync
    // Its object's transform while its moves are watched (Transform::WatchMoves); kept so that
    // the watch can be dropped without touching an object that is going away.
    const Transform* watchedAt = nullptr;
};

} // namespace platform::physics_internal
