// The math library's conventions: left-handed frame (x right, y up, z forward), degrees,
// Euler order z, x, y (q = qy * qx * qz), column-major matrices, OpenGL clip depth.
#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <cmath>
#include <gtest/gtest.h>

namespace platform {
namespace {

// Absolute, not relative, so it suits results of about unit size. Tests with larger numbers pass a
// wider one.
constexpr float kTol = 1e-5f;

::testing::AssertionResult VecNear(Vec3 a, Vec3 b, float tol = kTol) {
    // Written as "all within tolerance" so that a NaN fails: any comparison with NaN is false, and
    // the function falls through to the failure.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation: q and -q are the same, so compare what they do to the three axes.
::testing::AssertionResult SameRotation(Quat a, Quat b, float tol = 1e-4f) {
    // A rotation is linear, so two that agree on the three axes agree on every vector.
    for (Vec3 v : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
        auto r = VecNear(a * v, b * v, tol);
        if (!r) {
            // The dot product helps in reading a failure: near 1 the rotations are nearly the same
            // and only the tolerance was missed, while a smaller value means a truly different
            // rotation.
            return r << " rotating (" << v.x << ", " << v.y << ", " << v.z
                     << "); |dot| = " << std::fabs(Quat::Dot(a, b));
        }
    }
    return ::testing::AssertionSuccess();
}

// Compares entry by entry. With a tolerance of 0, as in the singular cases, entries may not differ
// at all.
bool MatNear(const Mat4& a, const Mat4& b, float tol) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tol) {
            return false;
        }
    }
    return true;
}

TEST(MathSigns, PositiveYawTurnsToStarboard) {
    // Each sign test goes through Euler and through AngleAxis, so the two cannot drift apart in
    // their sense of rotation.
    EXPECT_TRUE(VecNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right()));
    EXPECT_TRUE(VecNear(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right()));
}

TEST(MathSigns, PositivePitchLowersTheBow) {
    EXPECT_TRUE(VecNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down()));
    EXPECT_TRUE(VecNear(Quat::AngleAxis(90, Vec3::Right()) * Vec3::Forward(), Vec3::Down()));
}

TEST(MathSigns, PositiveRollLiftsStarboard) {
    EXPECT_TRUE(VecNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up()));
    EXPECT_TRUE(VecNear(Quat::AngleAxis(90, Vec3::Forward()) * Vec3::Right(), Vec3::Up()));
}

TEST(MathSigns, EulerAppliesZThenXThenY) {
    // Three different angles, none of them a multiple of 90, so that a swapped order or axis gives
    // a visibly different rotation.
    Vec3 e{30, 40, 50};
    Quat expected = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                    Quat::AngleAxis(e.z, Vec3::Forward());
    EXPECT_TRUE(SameRotation(Quat::Euler(e), expected));
    Vec3 v{0.3f, -0.5f, 0.8f};
    // Rotates the vector one step at a time, which also checks that a * b means "b first, then a".
    Vec3 stepwise = Quat::AngleAxis(e.y, Vec3::Up()) *
                    (Quat::AngleAxis(e.x, Vec3::Right()) * (Quat::AngleAxis(e.z, Vec3::Forward()) * v));
    EXPECT_TRUE(VecNear(Quat::Euler(e) * v, stepwise));
}

TEST(MathSigns, CrossIsRightOfUpAndForward) {
    // In components (0,1,0) x (0,0,1) = (1,0,0). Swapping the operands would give left.
    EXPECT_EQ(Vec3::Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
    EXPECT_EQ(Vec3::Cross(Vec3::Forward(), Vec3::Right()), Vec3::Up());
}

TEST(MathEuler, RoundTrips) {
    // Besides plain angles the table holds pitches at and close to ±90, pitches beyond 90, and
    // angles more than a full turn from 0.
    const Vec3 table[] = {
        {0, 0, 0},         {10, 20, 30},      {-10, -20, -30}, {45, 135, 225},  {-45, 400, -370},
        {80, -170, 95},    {-80, 250, 10},    {89, 10, 20},    {-89, 300, 200}, {89.9f, 45, 60},
        {-89.9f, 45, 60},  {90, 30, 0},       {90, 30, 40},    {-90, 10, 50},   {-90, -100, 200},
        {450, 10, 20},     {270, 5, 5},       {120, 30, 40},   {180, 0, 0},     {-135, 720, -720},
        {0, 359.5f, 0.5f}, {1000, -1000, 77},
    };
    for (Vec3 e : table) {
        SCOPED_TRACE(::testing::Message() << "euler (" << e.x << ", " << e.y << ", " << e.z << ")");
        Quat q = Quat::Euler(e);
        Vec3 back = q.EulerAngles();
        for (float c : {back.x, back.y, back.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
        // Rotations are compared rather than angles, because several triples describe one
        // rotation: (120, 30, 40) is the same as (60, 210, 220).
        Quat again = Quat::Euler(back);
        EXPECT_TRUE(SameRotation(again, q));
        // Also catches a result that is not of unit length, since the dot product would then move
        // away from 1.
        EXPECT_NEAR(std::fabs(Quat::Dot(again, q)), 1.0f, 1e-5f);

        float x = Mathf::DeltaAngle(0, e.x); // -180 … 180
        // Skips the poles and every pitch beyond them, where another triple may rightly come back.
        // 450 wraps to 90 and is skipped; 89.9 is still checked.
        if (std::fabs(x) < 89.95f) {
            // Away from gimbal lock the angles themselves come back, modulo 360.
            EXPECT_NEAR(Mathf::DeltaAngle(back.x, e.x), 0.0f, 1e-2f);
            EXPECT_NEAR(Mathf::DeltaAngle(back.y, e.y), 0.0f, 1e-2f);
            EXPECT_NEAR(Mathf::DeltaAngle(back.z, e.z), 0.0f, 1e-2f);
        }
    }
}

TEST(MathEuler, ExactAnglesReadBackCleanly) {
    EXPECT_TRUE(VecNear(Quat::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3f));
    // Angles come back in the range from 0 up to 360, so -10 reads as 350.
    EXPECT_TRUE(VecNear(Quat::Euler(-10, -20, -30).EulerAngles(), {350, 340, 330}, 1e-3f));
    // With the pitch at 90, yaw and roll turn about the same line and only their combination is
    // fixed. The reading expected here puts it all into yaw and leaves roll at 0.
    EXPECT_TRUE(VecNear(Quat::Euler(90, 30, 0).EulerAngles(), {90, 30, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(Quat::Identity().EulerAngles(), {0, 0, 0}, 1e-6f));
}

TEST(MathQuat, LookRotation) {
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Forward()), Quat::Identity()));
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Right()), Quat::Euler(0, 90, 0)));
    // A zero direction has nothing to look at and must give the identity, not NaN from dividing by
    // its length.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Zero()), Quat::Identity()));

    Vec3 dir = Vec3{1, 2, 3}.Normalized();
    // Five times the unit length, to show that only the direction counts.
    Quat q = Quat::LookRotation(dir * 5.0f, Vec3::Up());
    EXPECT_TRUE(VecNear(q * Vec3::Forward(), dir));
    Vec3 up = q * Vec3::Up();
    EXPECT_NEAR(Vec3::Dot(up, dir), 0.0f, kTol);
    EXPECT_GT(up.y, 0.0f);
    // The up closest to world up: it lies in the plane of forward and world up.
    EXPECT_NEAR(Vec3::Dot(q * Vec3::Right(), Vec3::Up()), 0.0f, kTol);

    // Roll through a custom up.
    Quat rolled = Quat::LookRotation(Vec3::Forward(), Vec3::Left());
    EXPECT_TRUE(VecNear(rolled * Vec3::Up(), Vec3::Left()));

    // Forward runs along the up hint here, so their cross product is zero and cannot supply a
    // right axis. The result must still be a unit quaternion that looks along f; its roll is left
    // open.
    for (Vec3 f : {Vec3::Up(), Vec3::Down(), Vec3{0, 3, 0}}) {
        Quat p = Quat::LookRotation(f, Vec3::Up());
        for (float c : {p.x, p.y, p.z, p.w}) {
            EXPECT_FALSE(std::isnan(c));
        }
        EXPECT_TRUE(VecNear(p * Vec3::Forward(), f.Normalized()));
        EXPECT_NEAR(std::sqrt(Quat::Dot(p, p)), 1.0f, kTol);
    }
}

TEST(MathQuat, FromToRotation) {
    EXPECT_TRUE(
        VecNear(Quat::FromToRotation(Vec3::Forward(), Vec3::Right()) * Vec3::Forward(), Vec3::Right()));
    Vec3 a = Vec3{1, -2, 0.5f}.Normalized(), b = Vec3{-3, 1, 2}.Normalized();
    EXPECT_TRUE(VecNear(Quat::FromToRotation(a, b) * a, b));
    // Opposite vectors also have a zero cross product, and any axis at right angles to them gives
    // a valid half turn, so only the rotated vector is checked.
    EXPECT_TRUE(VecNear(Quat::FromToRotation(Vec3::Right(), Vec3::Left()) * Vec3::Right(), Vec3::Left()));
}

TEST(MathQuat, SlerpEndPointsAndMidpoint) {
    Quat a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 1), b));
    // Halfway from 10 to 100 degrees: 10 + 45 = 55.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 55, 0)));
    // t is clamped.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2), b));
    // Shortest path: -b is the same rotation, and 350 -> 10 goes through 0, not 180.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, Quat{-b.x, -b.y, -b.z, -b.w}, 0.5f), Quat::Euler(0, 55, 0)));
    EXPECT_TRUE(
        SameRotation(Quat::Slerp(Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0), 0.5f), Quat::Identity()));
    EXPECT_NEAR(Quat::Angle(a, b), 90.0f, 1e-3f);
    // The angle between a and b is 90, so a step of 30 stops at 10 + 30 = 40, while a step of 300
    // must stop at b and not go past it.
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 30), Quat::Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 300), b));
}

TEST(MathQuat, InverseUndoes) {
    Quat q = Quat::Euler(20, -70, 33);
    Vec3 v{1, 2, 3};
    EXPECT_TRUE(VecNear(q.Inverse() * (q * v), v, 1e-4f));
    EXPECT_TRUE(SameRotation(q * q.Inverse(), Quat::Identity()));
}

TEST(MathMat4, TrsMapsLocalPoints) {
    Vec3 t{3, -2, 7}, s{2, 0.5f, -3};
    Quat r = Quat::Euler(25, 60, -15);
    Mat4 m = Mat4::TRS(t, r, s);
    for (Vec3 p : {Vec3{1, 2, 3}, Vec3{-4, 0.25f, 9}, Vec3::Zero()}) {
        // Spells out the order TRS stands for: scale first, then rotate, then translate. The
        // negative z scale adds a mirroring, which a rotation alone could not hide.
        Vec3 expected = t + r * Vec3::Scale(s, p);
        EXPECT_TRUE(VecNear(m.MultiplyPoint3x4(p), expected, 1e-4f));
        EXPECT_TRUE(VecNear(m.MultiplyPoint(p), expected, 1e-4f));
        // A direction has no position, so the translation must not be in the result.
        EXPECT_TRUE(VecNear(m.MultiplyVector(p), r * Vec3::Scale(s, p), 1e-4f));
    }
    EXPECT_EQ(m.At(0, 3), t.x); // column-major: the translation is column 3
    // Entry 13 is column 3, row 1: 3 * 4 + 1.
    EXPECT_EQ(m.m[13], t.y);
}

TEST(MathMat4, InverseRoundTrip) {
    Mat4 m = Mat4::TRS({3, -2, 7}, Quat::Euler(25, 60, -15), {2, 0.5f, 3});
    Mat4 inv = m.Inverse();
    // Checked from both sides, as each product sums rounding errors differently.
    EXPECT_TRUE(MatNear(m * inv, Mat4::Identity(), 1e-5f));
    EXPECT_TRUE(MatNear(inv * m, Mat4::Identity(), 1e-5f));
    Vec3 p{1, 2, 3};
    EXPECT_TRUE(VecNear(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f));

    // A general (projective) matrix, too.
    Mat4 g = Mat4::Perspective(60, 1.5f, 0.3f, 100) * m;
    // The bottom row of a projection is not (0,0,0,1), so a shortcut that inverts only rotation,
    // scale and translation would fail here.
    EXPECT_TRUE(MatNear(g * g.Inverse(), Mat4::Identity(), 1e-4f));

    // A y scale of 0 flattens space and makes the determinant 0. The agreed answer for a matrix
    // without an inverse is the identity, exactly.
    Mat4 singular = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {1, 0, 1});
    EXPECT_TRUE(MatNear(singular.Inverse(), Mat4::Identity(), 0));
    Mat4 zero;
    // Each entry is written, so the test does not depend on what a default Mat4 holds.
    for (float& v : zero.m) {
        v = 0;
    }
    EXPECT_TRUE(MatNear(zero.Inverse(), Mat4::Identity(), 0));
}

TEST(MathMat4, PerspectiveDepth) {
    const float n = 0.3f, f = 1000.0f, fov = 60.0f, aspect = 16.0f / 9.0f;
    Mat4 p = Mat4::Perspective(fov, aspect, n, f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-4f);
    // Starts below -1, the smallest depth, so the first sample has something to exceed. Depth must
    // grow with distance for nearer surfaces to win the depth test.
    float previous = -2;
    for (float z : {0.5f, 1.0f, 10.0f, 100.0f, 999.0f}) {
        float depth = p.MultiplyPoint({0, 0, z}).z;
        EXPECT_GT(depth, previous);
        EXPECT_LT(depth, 1.0f);
        previous = depth;
    }
    // The top and right edges of the frustum at any depth map to +1.
    float z = 10, half = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // With a field of view of 60, half is tan 30°, about 0.577. At z = 10 the top edge is at y =
    // 5.77, and the right edge is 16/9 times as far out.
    Vec3 corner = p.MultiplyPoint({half * aspect * z, half * z, z});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Looking down +z: w is the view depth.
    EXPECT_EQ(p.At(3, 2), 1.0f);

    Mat4 o = Mat4::Orthographic(-2, 2, -1, 1, n, f);
    EXPECT_NEAR(o.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(o.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-5f);
    // The top right corner of the near plane lands on the corner (1, 1, -1) of clip space.
    EXPECT_TRUE(VecNear(o.MultiplyPoint({2, 1, n}), {1, 1, -1}));
}

TEST(MathVec, LerpsClampAndHitEnds) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, -1), 2.0f);
    Vec3 a{0.1f, 0.2f, 0.3f}, b{0.7f, -0.3f, 1e6f};
    // Compared exactly: adding a scaled difference can miss b by a rounding error, above all with
    // components as far apart as 0.3 and 1e6.
    EXPECT_EQ(Vec3::Lerp(a, b, 1), b);
    EXPECT_EQ(Vec3::Lerp(a, b, 7), b);
    EXPECT_EQ(Vec3::Lerp(a, b, -3), a);
    EXPECT_TRUE(VecNear(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3}));
    // The unclamped form runs on past the end: t = 2 gives twice the distance.
    EXPECT_TRUE(VecNear(Vec3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 2), {4, 8, 12}));
    EXPECT_EQ(Vec2::Lerp({0.1f, 0.2f}, {0.7f, 0.3f}, 2), (Vec2{0.7f, 0.3f}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color{0.3f, 0.6f, 0.9f, 0.1f}, 1), (Color{0.3f, 0.6f, 0.9f, 0.1f}));
    Color mid = Color::Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.5f);
}

TEST(MathVec, Helpers) {
    // Zero length is the one case where normalizing would divide by zero, so the vector comes back
    // as zero.
    EXPECT_EQ(Vec3::Zero().Normalized(), Vec3::Zero());
    EXPECT_EQ(Vec2().Normalized(), Vec2());
    EXPECT_NEAR((Vec3{3, 4, 12}.Normalized().Magnitude()), 1.0f, kTol);
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward(), Vec3::Right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward(), Vec3::Back()), 180.0f, 1e-4f);
    // No angle exists with a zero vector; 0 is the agreed answer instead of NaN.
    EXPECT_EQ(Vec3::Angle(Vec3::Zero(), Vec3::Right()), 0.0f);
    EXPECT_TRUE(VecNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    // The target is about 1.41 away, less than the step of 3, so the result is the target itself
    // and can be compared exactly.
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 1, 0}, 3), (Vec3{1, 1, 0}));
    // The length of (0,6,8) is 10, so a limit of 5 halves it. The vector on the next line is
    // shorter than the limit and must come back unchanged.
    EXPECT_TRUE(VecNear(Vec3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_EQ(Vec3::ClampMagnitude({0, 1, 1}, 5), (Vec3{0, 1, 1}));
}

} // namespace
} // namespace platform
