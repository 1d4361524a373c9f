// Keeps the rigid body on this object afloat on the active Ocean. Sample points on the hull
// (by default a grid on the bottom of a box) each push up with
//     waterDensity · g · volumePerPoint · clamp(depth / pointHeight, 0, 1),
// a force that grows smoothly with depth, so that a hull settles instead of bouncing on an
// on/off switch, and each is dragged by the water in proportion to how deep it is and how fast
// it moves through the water (which rises and falls with the waves). Applied inside every physics step
// through the Rigidbody; disabled, the body sinks.
#pragma once

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class Rigidbody;

class Buoyancy final : public Component, public PhysicsStepListener {
public:
    // The box the grid is laid out on, local to the object. A zero size takes the object's
    // BoxCollider (or 1 × 1 × 1, logged, without one), read when these fields last changed.
    Vec3 hullSize;
    Vec3 hullCenter;
    int pointsAcross = 4; // along x
    int pointsAlong = 4;  // along z
    // Local sample points; when given, they are used instead of the grid.
    std::vector<Vec3> points;
    float waterDensity = 1000; // kg/m³
    float volumePerPoint = 0;  // m³; 0: the hull's volume shared by the points
    float pointHeight = 0;     // m of depth at which a point gives its full force; 0: hull height
    // 1/s on each point's velocity through the water, times how deep the point is. At a usual
    // draft (a quarter of the hull) the defaults settle a hull within seconds and keep a small
    // one upright in a storm; lower them for faster, livelier boats.
    float waterDrag = 3;
    float waterAngularDrag = 3; // 1/s on the turn, times the submerged fraction

    // Share of the points' full force in use at the last step, 0 … 1.
    float submergedFraction() const { return submerged_; }

    void OnEnable() override;
    void OnDisable() override;
    void BeforePhysicsStep(float dt) override;

    static void Reflect(Registrar<Buoyancy>& r);

private:
    struct Layout {
        Vec3 hullSize, hullCenter, scale;
        int across = 0, along = 0;
        std::vector<Vec3> points;
        float volumePerPoint = 0, pointHeight = 0;
        bool operator==(const Layout&) const = default;
    };
    void Refresh(Vec3 lossyScale);

    Ref<Rigidbody> body_;
    Layout asked_;              // the fields the samples were made from
    std::vector<Vec3> samples_; // local and scaled; empty when the grid is used
    // The grid: origin + i·stepA + j·stepB, local and scaled.
    Vec3 gridOrigin_, gridStepA_, gridStepB_;
    int gridAcross_ = 0, gridAlong_ = 0;
    std::vector<float> heights_, rises_; // per grid point, this step
    int sampleCount_ = 0;
    float sampleVolume_ = 0; // m³ per sample
    float sampleHeight_ = 1; // m
    float submerged_ = 0;
    bool warnedNoBody_ = false;
};

} // namespace platform
