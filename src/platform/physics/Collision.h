// What a contact hook receives. Built after the physics step that found the contact, for the
// side that receives it: "other" is the far side, normals point from the other side towards
// this one. The pointers are valid during the hook only; keep a Ref to hold on to anything.
#pragma once

#include <vector>

#include "platform/math/Vec3.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;           // world, halfway between the two surfaces
    Vec3 normal;          // unit, from the other collider towards this one
    float separation = 0; // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other's rigid body, nullptr for static scenery
    GameObject* gameObject = nullptr;   // the other object: its body's object, else the collider's
    std::vector<ContactPoint> contacts; // empty on exit
    // Other minus this, linear velocities at the start of the step that found the contact, so
    // an impact reads as the speed it happened at, not the speed after the solver stopped it.
    Vec3 relativeVelocity;
    Vec3 impulse; // N·s the solver applied to this side during the step
};

} // namespace platform
