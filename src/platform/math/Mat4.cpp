/*
 * Builds placement and projection matrices, multiplies and inverts them, and applies them to
 * points and directions. Vectors are treated as columns, so the translation sits in m[12] to m[14]
 * and the bottom row decides w. TRS and Orthographic leave that row at 0, 0, 0, 1, while
 * Perspective puts view z into w, which is why its results need the dividing MultiplyPoint.
 * Degenerate input to the projections or to Inverse yields the identity instead of infinities.
 */
#include "platform/math/Mat4.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {

// Scales first, then rotates, then translates. The rotation is normalized so that a quaternion off
// unit length adds no scale of its own; an all-zero one counts as no rotation. For a quarter turn
// about z, zz and wz are both 0.5, so column 0 becomes (0, 1, 0) times scale.x: the x axis lands
// on y.
Mat4 Mat4::TRS(Vec3 translation, Quat rotation, Vec3 scale) {
    Quat q = rotation.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    // Column 0: the rotated x axis, scaled; likewise 1 and 2; column 3 the translation.
    r.m[0] = (1 - 2 * (yy + zz)) * scale.x;
    r.m[1] = 2 * (xy + wz) * scale.x;
    r.m[2] = 2 * (xz - wy) * scale.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * scale.y;
    r.m[5] = (1 - 2 * (xx + zz)) * scale.y;
    r.m[6] = 2 * (yz + wx) * scale.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * scale.z;
    r.m[9] = 2 * (yz - wx) * scale.z;
    r.m[10] = (1 - 2 * (xx + yy)) * scale.z;
    r.m[11] = 0;
    r.m[12] = translation.x;
    r.m[13] = translation.y;
    r.m[14] = translation.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    double tanHalf = std::tan(double(fovYDegrees) * Mathf::Deg2Rad * 0.5);
    // Each of these would make a divisor below zero.
    if (tanHalf == 0.0 || aspect == 0.0f || nearPlane == farPlane) {
        return Identity();
    }
    double f = 1.0 / tanHalf, n = nearPlane, fa = farPlane;
    Mat4 r;
    // A new Mat4 is the identity; its leftover 1 in the corner would add 1 to w and spoil the
    // divide by view z.
    for (float& v : r.m) {
        v = 0;
    }
    // The field of view is vertical, so only x is divided by the aspect. With 90 degrees and
    // aspect 2, the entries are 0.5 and 1: at z = 1 the view reaches x = 2 and y = 1.
    r.At(0, 0) = static_cast<float>(f / aspect);
    r.At(1, 1) = static_cast<float>(f);
    // clip w = view z; depth = (A z + B) / z is -1 at z = near and +1 at z = far.
    r.At(2, 2) = static_cast<float>((fa + n) / (fa - n));
    // With near 1 and far 3, A is 2 and B is -3: z = 1 gives -1 and z = 3 gives (6 - 3) / 3 = 1.
    r.At(2, 3) = static_cast<float>(-2.0 * fa * n / (fa - n));
    r.At(3, 2) = 1;
    return r;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    if (left == right || bottom == top || nearPlane == farPlane) {
        return Identity();
    }
    // Starts from the identity and keeps its bottom row, so w stays 1. With left 0 and right 10, x
    // is scaled by 0.2 and shifted by -1, taking 0 to -1 and 10 to 1.
    Mat4 r;
    // Same frame as Perspective: view z = near maps to depth -1, far to +1.
    r.At(0, 0) = 2 / (right - left);
    r.At(1, 1) = 2 / (top - bottom);
    r.At(2, 2) = 2 / (farPlane - nearPlane);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

// The product applies o first and this matrix second. It is gathered in a separate result because
// both operands are read until the last entry.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += At(row, k) * o.At(k, col);
            }
            r.At(row, col) = s;
        }
    }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w == 0.0f) {
        return {x, y, z}; // a point at infinity has no projection; leave it undivided
    }
    return {x / w, y / w, z / w};
}

// Ignores the bottom row, so it agrees with MultiplyPoint only where that row is 0, 0, 0, 1.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as suits directions and offsets; scale still changes the length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion in double (the layout of MESA's gluInvertMatrix; it holds for either
    // storage order, since the inverse of the transpose is the transpose of the inverse).
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = m[i];
    }
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Column 0 of the matrix times row 0 of the cofactor result, which reuses four entries already
    // computed.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];

    // Singular when the determinant is negligible beside the product of the column lengths (its
    // largest possible size, by Hadamard's inequality), so that scale alone does not count.
    double bound = 1.0;
    for (int c = 0; c < 4; ++c) {
        bound *= std::sqrt(a[c * 4] * a[c * 4] + a[c * 4 + 1] * a[c * 4 + 1] + a[c * 4 + 2] * a[c * 4 + 2] +
                           a[c * 4 + 3] * a[c * 4 + 3]);
    }
    // A uniform scale of 0.001 has determinant 1e-9 but also bound 1e-9, so it is still inverted.
    // A zero scale on one axis empties a column, makes the bound 0 and returns the identity, which
    // callers cannot tell from a real result.
    if (!std::isfinite(det) || bound == 0.0 || std::fabs(det) <= 1e-12 * bound) {
        return Identity();
    }
    Mat4 r;
    double invDet = 1.0 / det;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = static_cast<float>(inv[i] * invDet);
    }
    return r;
}

} // namespace platform
