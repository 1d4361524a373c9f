/*
 * Turns the depth of sample points under the ocean into one force and one torque per physics step.
 * While enabled, the component listens for steps; each step finds the active ocean and the body,
 * lets Refresh rebuild the sample layout if its inputs changed, then sums lift and drag over the
 * samples. An empty samples_ selects the grid, whose sums are worked out in closed form; otherwise
 * the given points are handled one by one. Both paths use the same force per point and end in the
 * same calls on the Rigidbody.
 */
#include "platform/water/Buoyancy.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/water/Ocean.h"
#include "platform/water/WaveLattice.h"

namespace platform {
namespace {

// Sizes the per-column arrays on the stack in BeforePhysicsStep, so Refresh must clamp the grid to
// it. The warning text there spells out the 16 as well.
constexpr int kMaxPointsPerSide = 16;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A rotation as its three axes, for turning several vectors by one rotation.
struct Basis {
    // The columns of the rotation matrix; q must be of unit length or the axes come out scaled. A
    // quarter turn about y (w = y = √½) gives x = {0, 0, -1}.
    explicit Basis(Quat q)
        : x{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y)},
          y{2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x)},
          z{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)} {}
    Vec3 operator*(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
    Vec3 x, y, z;
};

// Zero, negative, infinite and NaN values all give the fallback.
float PositiveOr(float v, float fallback) {
    return std::isfinite(v) && v > 0 ? v : fallback;
}

} // namespace

void Buoyancy::Reflect(Registrar<Buoyancy>& r) {
    r.Field<&Buoyancy::hullSize>("hullSize")
        .Field<&Buoyancy::hullCenter>("hullCenter")
        .Field<&Buoyancy::pointsAcross>("pointsAcross")
        .Field<&Buoyancy::pointsAlong>("pointsAlong")
        .Field<&Buoyancy::points>("points")
        .Field<&Buoyancy::waterDensity>("waterDensity")
        .Field<&Buoyancy::volumePerPoint>("volumePerPoint")
        .Field<&Buoyancy::pointHeight>("pointHeight")
        .Field<&Buoyancy::waterDrag>("waterDrag")
        .Field<&Buoyancy::waterAngularDrag>("waterAngularDrag");
}

void Buoyancy::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) {
        s->AddStepListener(this);
    }
}

// Clears the share too, so that submergedFraction() does not keep reporting the last step's value.
void Buoyancy::OnDisable() {
    LeavePhysicsSteps();
    submerged_ = 0;
}

// Rebuilds the samples only when a layout field or the scale differs from asked_; a sampleCount_
// of 0 means they were never built. Leaves sampleCount_ at 1 or more, which the divisions here and
// in BeforePhysicsStep rely on.
void Buoyancy::Refresh(Vec3 lossyScale) {
    const Layout& a = asked_;
    if (sampleCount_ > 0 && a.hullSize == hullSize && a.hullCenter == hullCenter && a.scale == lossyScale &&
        a.across == pointsAcross && a.along == pointsAlong && a.volumePerPoint == volumePerPoint &&
        a.pointHeight == pointHeight && a.points == points) {
        return;
    }
    // Keeps the fields as given, not as corrected: a side of 20 clamped to 16 is compared as 20
    // next time, so it is logged once and not every step.
    asked_ = {hullSize,    hullCenter, lossyScale,     pointsAcross,
              pointsAlong, points,     volumePerPoint, pointHeight};
    const std::string who = "\"" + gameObject().name() + "\": Buoyancy ";

    Vec3 size = hullSize, center = hullCenter;
    if (size == Vec3::Zero()) {
        if (auto* box = GetComponent<BoxCollider>()) {
            size = box->size;
            center = box->center;
        } else {
            LogWarning(who + "has no hullSize and no BoxCollider; using a 1 m cube");
            size = Vec3::One();
        }
    }
    if (!Finite(size) || !(size.x > 0 && size.y > 0 && size.z > 0) || !Finite(center)) {
        LogWarning(who + "hullSize needs three positive sizes; using a 1 m cube");
        size = Vec3::One();
        center = Vec3::Zero();
    }
    // Volume and height need magnitudes, while the points below take the signed scale, so that a
    // mirrored object keeps them on its mirrored side.
    const Vec3 scale{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    const Vec3 scaledSize = Vec3::Scale(size, scale);

    samples_.clear();
    gridAcross_ = gridAlong_ = 0;
    for (Vec3 p : points) {
        if (Finite(p)) {
            samples_.push_back(Vec3::Scale(p, lossyScale));
        } else {
            LogWarning(who + "skipped a non-finite point");
        }
    }
    // Also reached when every given point was skipped as non-finite; the grid then takes over.
    if (samples_.empty()) {
        const int across = std::clamp(pointsAcross, 1, kMaxPointsPerSide);
        const int along = std::clamp(pointsAlong, 1, kMaxPointsPerSide);
        if (across != pointsAcross || along != pointsAlong) {
            LogWarning(who + "grid sides must be 1 … 16 points; using " + std::to_string(across) + " × " +
                       std::to_string(along));
        }
        // Cell centres on the hull's bottom.
        gridAcross_ = across;
        gridAlong_ = along;
        // With size.x 4, four points across and centre 0, the first x is -2 · (1 - 1/4) = -1.5 and
        // the step 1, giving -1.5, -0.5, 0.5 and 1.5. A single point lands on the centre.
        const Vec3 first{center.x - 0.5f * size.x * (1 - 1.0f / across), center.y - 0.5f * size.y,
                         center.z - 0.5f * size.z * (1 - 1.0f / along)};
        gridOrigin_ = Vec3::Scale(first, lossyScale);
        gridStepA_ = Vec3::Scale({size.x / across, 0, 0}, lossyScale);
        gridStepB_ = Vec3::Scale({0, 0, size.z / along}, lossyScale);
        // Sized here to hold one value per grid point, row i starting at i · along, the order
        // SampleWaveLattice writes.
        heights_.assign(across * along, 0);
        rises_.assign(across * along, 0);
    }
    sampleCount_ = samples_.empty() ? gridAcross_ * gridAlong_ : static_cast<int>(samples_.size());
    const float hullVolume = scaledSize.x * scaledSize.y * scaledSize.z;
    // A 2 × 1 × 4 m hull with 16 points gives each 0.5 m³.
    sampleVolume_ = PositiveOr(volumePerPoint, hullVolume / sampleCount_);
    // The inner fallback of 1 covers a hull flattened by a zero y scale, whose height could not be
    // divided by later.
    sampleHeight_ = PositiveOr(pointHeight, PositiveOr(scaledSize.y, 1));
    if ((volumePerPoint != 0 && sampleVolume_ != volumePerPoint) ||
        (pointHeight != 0 && sampleHeight_ != pointHeight)) {
        LogWarning(who + "volumePerPoint and pointHeight must be positive (or 0 for the hull's)");
    }
}

// Resets the submerged share first, so every early return reports a hull out of the water.
// Kinematic or disabled bodies get no force.
void Buoyancy::BeforePhysicsStep(float dt) {
    submerged_ = 0;
    Ocean* ocean = Ocean::Active();
    if (!ocean || !isActiveAndEnabled()) {
        return;
    }
    // The body is looked up only while the cached reference is null.
    Rigidbody* rb = body_.get();
    if (!rb) {
        rb = GetComponent<Rigidbody>();
        body_ = rb;
        if (!rb) {
            if (!warnedNoBody_) {
                warnedNoBody_ = true;
                LogWarning("\"" + gameObject().name() + "\": Buoyancy needs a Rigidbody on the same object");
            }
            return;
        }
    }
    if (!rb->isActiveAndEnabled() || rb->isKinematic) {
        return;
    }
    const Transform& t = transform();
    Refresh(t.lossyScale());

    const OceanSurface surface = ocean->Surface();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const float mass = std::isfinite(rb->mass) && rb->mass > 0 ? rb->mass : 1.0f;
    const float drag = std::isfinite(waterDrag) && waterDrag > 0 ? waterDrag : 0;
    const Vec3 com = rb->worldCenterOfMass();
    const Vec3 v = rb->velocity();
    const Vec3 w = rb->angularVelocity();
    // Weight of the water one fully submerged sample displaces: 1000 · 9.81 · 0.5 is 4905 N. An
    // invalid density gives no lift, but drag still acts.
    const float lift = PositiveOr(waterDensity, 0) * StepGravity().Magnitude() * sampleVolume_;
    // Scaling by mass makes the slowdown the same for light and heavy hulls: fully under, a drag
    // of 3 decelerates the body by 3 · v, however many points share it.
    const float dragPerPoint = drag * mass / sampleCount_;
    const float inverseHeight = 1 / sampleHeight_;

    // Each point i pushes with f_i (L ŷ − D (v + ω × r_i − rise_i ŷ)), f_i its depth share,
    // L the full lift and D the full drag of a point, r_i its offset from the centre of mass.
    Vec3 force, torque;
    float under = 0;
    if (samples_.empty()) {
        const Basis basis(rotation);
        const Vec3 origin = position + basis * gridOrigin_;
        const Vec3 a = basis * gridStepA_, b = basis * gridStepB_;
        // Only the x and z of the steps go in; the tilt of the grid, a.y and b.y, enters with the
        // depths below.
        SampleWaveLattice(*surface.waves, surface.time, surface.scale, origin.x, origin.z, a.x, a.z, b.x, b.z,
                          gridAcross_, gridAlong_, heights_.data(), rises_.data());
        // On the grid r = r0 + i·a + j·b, so the sums over points of f·r, f·rise·r and
        // f·r·(r·ω) all come from nine sums of f and f·rise weighted by i and j. Per point
        // only its depth share is left to work out.
        // Sums per column first (the column loop is contiguous and vectorises), then across.
        float colS[kMaxPointsPerSide] = {}, colSi[kMaxPointsPerSide] = {}, colSii[kMaxPointsPerSide] = {},
              colQ[kMaxPointsPerSide] = {}, colQi[kMaxPointsPerSide] = {};
        const int along = gridAlong_;
        for (int i = 0; i < gridAcross_; ++i) {
            const float fi = float(i);
            const float rowWater = surface.level - (origin.y + fi * a.y);
            const float* h = heights_.data() + i * along;
            const float* rise = rises_.data() + i * along;
            for (int j = 0; j < along; ++j) {
                const float share = (rowWater + h[j] - float(j) * b.y) * inverseHeight;
                // clamp(share, 0, 1) without branches: points near the surface come and go at
                // random, and compilers turn min/max into jumps here.
                const float f = 0.5f * (std::fabs(share) - std::fabs(share - 1) + 1);
                const float g = f * rise[j];
                colS[j] += f;
                colSi[j] += fi * f;
                colSii[j] += fi * fi * f;
                colQ[j] += g;
                colQi[j] += fi * g;
            }
        }
        // The letters after F are the weights, so Fij is Σ f·i·j; Q, Qi and Qj are the same sums
        // with f·rise. Weights in j can wait until here because j is constant down a column.
        float S = 0, Fi = 0, Fj = 0, Fii = 0, Fij = 0, Fjj = 0, Q = 0, Qi = 0, Qj = 0;
        for (int j = 0; j < along; ++j) {
            const float fj = float(j);
            S += colS[j], Fj += fj * colS[j], Fjj += fj * fj * colS[j];
            Fi += colSi[j], Fij += fj * colSi[j], Fii += colSii[j];
            Q += colQ[j], Qj += fj * colQ[j], Qi += colQi[j];
        }
        under = S;
        const Vec3 r0 = origin - com;
        const Vec3 sumR = r0 * S + a * Fi + b * Fj;     // Σ f r
        const Vec3 sumRiseR = r0 * Q + a * Qi + b * Qj; // Σ f rise r
        // With these, r·ω of point (i, j) is alpha + i·beta + j·gamma.
        const float alpha = Vec3::Dot(r0, w), beta = Vec3::Dot(a, w), gamma = Vec3::Dot(b, w);
        const Vec3 sumRRw = r0 * (alpha * S + beta * Fi + gamma * Fj) +
                            a * (alpha * Fi + beta * Fii + gamma * Fij) +
                            b * (alpha * Fj + beta * Fij + gamma * Fjj); // Σ f r (r·ω)
        const float sumRR = Vec3::Dot(r0, r0) * S + 2 * Vec3::Dot(r0, a) * Fi + 2 * Vec3::Dot(r0, b) * Fj +
                            Vec3::Dot(a, a) * Fii + 2 * Vec3::Dot(a, b) * Fij +
                            Vec3::Dot(b, b) * Fjj; // Σ f r·r
        // Rising water adds to the upward force, since drag acts on the velocity relative to the
        // water.
        force = Vec3{0, lift * S + dragPerPoint * Q, 0} - (v * S + Vec3::Cross(w, sumR)) * dragPerPoint;
        // Σ r × F, with r × (ω × r) = ω (r·r) − r (r·ω).
        torque = Vec3::Cross(sumR * lift + sumRiseR * dragPerPoint, Vec3::Up()) -
                 (Vec3::Cross(sumR, v) + w * sumRR - sumRRw) * dragPerPoint;
    } else {
        for (Vec3 local : samples_) {
            const Vec3 p = position + rotation * local;
            float height, rise;
            surface.Sample(p.x, p.z, height, rise);
            const float depth = height - p.y;
            // A point at or above the surface adds neither lift nor drag.
            if (depth <= 0) {
                continue;
            }
            const float f = std::min(depth * inverseHeight, 1.0f);
            const Vec3 r = p - com;
            const Vec3 throughWater = v + Vec3::Cross(w, r) - Vec3{0, rise, 0};
            const Vec3 pointForce = Vec3{0, lift * f, 0} - throughWater * (dragPerPoint * f);
            force += pointForce;
            torque += Vec3::Cross(r, pointForce);
            under += f;
        }
    }
    // Sixteen points at a quarter share each give 4 / 16 = 0.25.
    submerged_ = under / sampleCount_;
    if (under == 0) {
        return;
    }
    rb->AddForce(force);
    rb->AddTorque(torque);
    const float angularDrag = std::isfinite(waterAngularDrag) && waterAngularDrag > 0 ? waterAngularDrag : 0;
    // As an acceleration, this slows the turn alike whatever the body's inertia: a drag of 3 at a
    // quarter submerged gives -0.75 · ω.
    rb->AddTorque(w * (-angularDrag * submerged_), ForceMode::Acceleration);
}

} // namespace platform
