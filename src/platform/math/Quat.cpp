#include "platform/math/Quat.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg2Rad = kPi / 180.0;
constexpr double kRad2Deg = 180.0 / kPi;

struct DQuat {
    double x, y, z, w;
};

DQuat Mul(DQuat a, DQuat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat ToFloat(DQuat q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

// Degrees folded into 0 … 360, after the conversion to float so that 359.9999999 cannot become 360.
float Fold360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) {
        d += 360.0;
    }
    float f = static_cast<float>(d);
    if (f >= 360.0f) {
        f -= 360.0f;
    }
    return f + 0.0f; // no -0
}

// The rotation whose matrix has the given orthonormal columns (Shepperd's method).
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    double m00 = r.x, m10 = r.y, m20 = r.z;
    double m01 = u.x, m11 = u.y, m21 = u.z;
    double m02 = f.x, m12 = f.y, m22 = f.z;
    double trace = m00 + m11 + m22;
    DQuat q;
    if (trace > 0.0) {
        double s = 0.5 / std::sqrt(trace + 1.0);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25 / s};
    } else if (m00 > m11 && m00 > m22) {
        double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return ToFloat(q).Normalized();
}

} // namespace

Quat Quat::Euler(Vec3 degrees) {
    double hx = degrees.x * kDeg2Rad * 0.5, hy = degrees.y * kDeg2Rad * 0.5, hz = degrees.z * kDeg2Rad * 0.5;
    // Most turns are about one or two axes (a swinging arm, a heading): an axis at zero skips
    // its sine and cosine, with the same bits they would give (sin ±0 = ±0, cos ±0 = 1).
    auto sine = [](double h) { return h == 0 ? h : std::sin(h); };
    auto cosine = [](double h) { return h == 0 ? 1.0 : std::cos(h); };
    DQuat qx{sine(hx), 0, 0, cosine(hx)};
    DQuat qy{0, sine(hy), 0, cosine(hy)};
    DQuat qz{0, 0, sine(hz), cosine(hz)};
    return ToFloat(Mul(Mul(qy, qx), qz));
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    double ax = axis.x, ay = axis.y, az = axis.z;
    double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (len < 1e-12) {
        return Identity();
    }
    double h = degrees * kDeg2Rad * 0.5;
    double s = std::sin(h) / len;
    return ToFloat({ax * s, ay * s, az * s, std::cos(h)});
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    Vec3 r = Vec3::Cross(up.Normalized(), f); // left-handed: right = up x forward
    float rLen = r.Magnitude();
    if (rLen < 1e-6f) {
        // Forward along up (or no up): the least rotation that turns +z onto forward.
        return FromToRotation(Vec3::Forward(), f);
    }
    r /= rLen;
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    double d = Vec3::Dot(a, b);
    if (d < -0.999999) {
        // Opposite: half a turn about any axis perpendicular to `from`.
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vec3::Cross(Vec3::Up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, static_cast<float>(1.0 + d)}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    if (!(t > 0.0f)) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    DQuat da{a.x, a.y, a.z, a.w}, db{b.x, b.y, b.z, b.w};
    double cosTheta = da.x * db.x + da.y * db.y + da.z * db.z + da.w * db.w;
    if (cosTheta < 0.0) { // the shorter way round
        db = {-db.x, -db.y, -db.z, -db.w};
        cosTheta = -cosTheta;
    }
    double wa, wb;
    if (cosTheta > 0.9999) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(std::min(cosTheta, 1.0));
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return ToFloat(
               {da.x * wa + db.x * wb, da.y * wa + db.y * wb, da.z * wa + db.z * wb, da.w * wa + db.w * wb})
        .Normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    if (!(t > 0.0f)) {
        return a.Normalized();
    }
    if (t >= 1.0f) {
        return b.Normalized();
    }
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float u = 1.0f - t, v = t * sign;
    return Quat{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}.Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) {
        return to;
    }
    return Slerp(from, to, maxDegrees / angle);
}

float Quat::Angle(Quat a, Quat b) {
    Quat na = a.Normalized(), nb = b.Normalized();
    double d = std::fabs(static_cast<double>(Dot(na, nb)));
    if (d >= 1.0) {
        return 0.0f;
    }
    return static_cast<float>(2.0 * std::acos(d) * kRad2Deg);
}

Vec3 Quat::EulerAngles() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0) {
        return Vec3::Zero();
    }
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // The rotation matrix of q = qy * qx * qz (R = Ry Rx Rz):
    //   m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x, m10 = sin z cos x, m11 = cos z cos x.
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m01 = 2.0 * (qx * qy - qw * qz);
    double m02 = 2.0 * (qx * qz + qw * qy);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    double sinX = std::clamp(-m12, -1.0, 1.0);
    double cosX = std::sqrt(m10 * m10 + m11 * m11); // >= 0, so x lies in -90 … 90
    double ex, ey, ez;
    if (cosX > 1e-6) {
        ex = std::atan2(sinX, cosX); // asin(-m12), without asin's loss of precision near ±90
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else if (sinX > 0.0) {
        // Gimbal lock at x = +90: only y - z is defined (m00 = cos(y - z), m01 = sin(y - z)); take z = 0.
        ex = kPi / 2;
        ey = std::atan2(m01, m00);
        ez = 0.0;
    } else {
        // x = -90: only y + z is defined (m00 = cos(y + z), m01 = -sin(y + z)); take z = 0.
        ex = -kPi / 2;
        ey = std::atan2(-m01, m00);
        ez = 0.0;
    }
    return {Fold360(ex * kRad2Deg), Fold360(ey * kRad2Deg), Fold360(ez * kRad2Deg)};
}

Quat Quat::Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n == 0.0f) {
        return Identity();
    }
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::Normalized() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) {
        return Identity();
    }
    const double inv = 1.0 / n; // one division: this runs on every placement write-back
    return ToFloat({x * inv, y * inv, z * inv, w * inv});
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = q v q*, expanded: v + 2w (u x v) + 2 u x (u x v), u = (x, y, z).
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

} // namespace platform
