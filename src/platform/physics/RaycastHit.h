// The nearest surface a ray met. The pointers are for use now; keep a Ref to hold on.
#pragma once

#include "platform/math/Vec3.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;        // of the surface, facing the ray's origin
    float distance = 0; // from the origin along the ray
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the collider's body, nullptr for static scenery
    GameObject* gameObject = nullptr; // the body's object, else the collider's
};

enum class QueryTriggers { Ignore, Collide };

} // namespace platform
