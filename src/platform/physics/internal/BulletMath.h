// Conversions between the engine's maths and Bullet's. The engine's axes map one-to-one onto
// Bullet's and quaternions convert component-wise: only the maths matters, not handedness.
#pragma once

#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"

namespace platform::physics_internal {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Quat * Vec3 written inline, for the paths that run for every body every step.
inline Vec3 Rotate(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vec3::Cross(u, t);
}

// World placement of a transform; a root's is its local one, read without the calls.
inline Vec3 WorldPosition(const Transform& t) {
    return t.parent() ? t.position() : t.localPosition();
}
inline Quat WorldRotation(const Transform& t) {
    return t.parent() ? t.rotation() : t.localRotation();
}

inline bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace platform::physics_internal
