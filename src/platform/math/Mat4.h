// Column-major 4x4 matrix for placing objects and for the renderer.
#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace platform {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // m[col * 4 + row]

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 translation, Quat rotation, Vec3 scale);
    // Left-handed perspective looking down +z, clip depth -1 … 1 (OpenGL).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;   // with perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    Mat4 Inverse() const;               // general inverse; singular gives identity
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
};

} // namespace platform
