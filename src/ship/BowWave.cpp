/*
 * Measures each frame how far the object has moved ahead and draws that as foam and spray. Start
 * finds the renderer and creates the mesh; LateUpdate smooths the headway into a speed and sets
 * the strength before calling Rebuild and Spray, which both read it. Rebuild fills the mesh with
 * two strips, or empties and hides it at zero strength. Speed comes from the transform alone, so
 * no physics body is needed.
 */
#include "ship/BowWave.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/water/Ocean.h"

namespace game {

using namespace platform;

namespace {

constexpr float kTeleportMetres = 8;

// Dropping the height keeps heave and pitch on the waves from counting as travel.
Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Rows of each wedge from the stem aft, as a share of its length.
constexpr float kRows[] = {0, 0.3f, 0.65f, 1};
// Must match the number of entries in kRows, as the triangle indices rely on it.
constexpr int kRowCount = 4;

} // namespace

void BowWave::Reflect(Registrar<BowWave>& r) {
    r.Field<&BowWave::halfBeam>("halfBeam")
        .Field<&BowWave::length>("length")
        .Field<&BowWave::width>("width")
        .Field<&BowWave::rise>("rise")
        .Field<&BowWave::fullSpeed>("fullSpeed")
        .Field<&BowWave::minSpeed>("minSpeed")
        .Field<&BowWave::lift>("lift")
        .Field<&BowWave::sprayWaveScale>("sprayWaveScale")
        .Field<&BowWave::sprayRate>("sprayRate");
}

void BowWave::Start() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        LogWarning("BowWave on " + gameObject().name() + ": no MeshRenderer to draw the bow wave with");
        SetEnabled(false);
        return;
    }
    // Set only past the check above, so a null mesh_ tells LateUpdate that there is nothing to
    // draw.
    renderer_ = renderer;
    spray_ = GetComponent<ParticleSystem>();
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = gameObject().name() + " bow wave";
    renderer->SetMesh(mesh_);
    renderer->SetEnabled(false);
}

void BowWave::OnDisable() {
    // The next LateUpdate then starts from the current position, so movement made while disabled
    // gives no speed.
    hasLast_ = false;
    speed_ = strength_ = 0;
    if (MeshRenderer* renderer = renderer_.get()) {
        renderer->SetEnabled(false);
    }
    if (ParticleSystem* spray = spray_.get()) {
        spray->emissionRate = 0;
    }
}

void BowWave::LateUpdate() {
    if (!mesh_) {
        return;
    }
    const float dt = Time::deltaTime();
    const Vec3 here = transform().position();
    if (!hasLast_) {
        last_ = here;
        hasLast_ = true;
    }
    if (Flat(here - last_).Magnitude() > kTeleportMetres) {
        speed_ = 0; // placed, not sailed
    } else if (dt > 0) {
        // Only headway makes a bow wave: drifting sideways or going astern does not.
        const Vec3 ahead = Flat(transform().TransformDirection(Vec3::Forward())).Normalized();
        // Moving 0.1 m ahead in 0.02 s is 5 m/s; from rest the smoothed speed then rises by a
        // tenth of that, to 0.5. With dt at zero the speed is kept.
        const float headway = std::max(0.0f, Vec3::Dot(here - last_, ahead)) / dt;
        speed_ += (headway - speed_) * Mathf::Clamp01(dt * 5);
    }
    last_ = here;
    // With the defaults, 3.8 m/s gives 3.2 / 6.4 = 0.5. The 0.01 floor prevents division by zero
    // when both speeds are equal.
    strength_ = Mathf::Clamp01((speed_ - minSpeed) / std::max(fullSpeed - minSpeed, 0.01f));
    Rebuild();
    Spray();
}

void BowWave::Spray() {
    ParticleSystem* spray = spray_.get();
    if (!spray) {
        return;
    }
    const Ocean* sea = Ocean::Active();
    const bool stormy = sea && sea->waveScale > sprayWaveScale;
    spray->emissionRate = stormy ? sprayRate * strength_ : 0;
}

void BowWave::Rebuild() {
    MeshRenderer* renderer = renderer_.get();
    if (strength_ <= 0) {
        // Cleared only once; later frames at rest find no vertices.
        if (mesh_->VertexCount() > 0) {
            *mesh_ = Mesh{};
            mesh_->name = gameObject().name() + " bow wave";
        }
        if (renderer) {
            renderer->SetEnabled(false);
        }
        return;
    }
    const Vec3 stem = transform().position();
    const Vec3 ahead = Flat(transform().TransformDirection(Vec3::Forward())).Normalized();
    const Vec3 across = Vec3::Cross(Vec3::Up(), ahead).Normalized();
    const Ocean* sea = Ocean::Active();
    const float k = strength_;
    const float reach = length * (0.35f + 0.65f * k);
    const float out = width * k;

    MeshBuilder b;
    b.UseColors(true);
    for (float side : {-1.0f, 1.0f}) {
        const uint32_t first = b.VertexCount();
        for (float t : kRows) {
            const Vec3 centre = stem - ahead * (reach * t);
            // The hull's side widens from the stem to its full beam a little aft.
            const Vec3 hull = centre + across * (side * halfBeam * std::min(1.0f, 0.3f + 1.4f * t));
            // The square root flares the edge out quickly near the stem, then more slowly aft.
            const Vec3 edge = hull + across * (side * (0.35f + out * std::sqrt(t)));
            const float a = std::min(1.0f, 1.6f * k) * (1 - t * t);
            for (auto [p, alpha, up] : {std::tuple{hull, a, rise * k * (1 - t)}, std::tuple{edge, 0.0f, 0.0f}}) {
                Vec3 w = p;
                // Each vertex takes the sea's height at its own point, so the foam follows the
                // waves.
                w.y = (sea ? sea->HeightAt(w.x, w.z) : stem.y) + lift + up;
                b.AddVertex(transform().InverseTransformPoint(w), Vec3::Up(), {0, 0}, Color{1, 1, 1, alpha});
            }
        }
        for (uint32_t r = 0; r + 1 < kRowCount; ++r) {
            // Each row adds a hull vertex, then an edge vertex: on the second side first is 8, so
            // row 1 starts at 10.
            const uint32_t h0 = first + 2 * r, e0 = h0 + 1, h1 = h0 + 2, e1 = h0 + 3;
            // Wound to face up on either side of the ship.
            if (side > 0) {
                b.AddTriangle(h0, e0, h1);
                b.AddTriangle(e0, e1, h1);
            } else {
                b.AddTriangle(h0, h1, e0);
                b.AddTriangle(e0, h1, e1);
            }
        }
    }
    *mesh_ = b.Build(gameObject().name() + " bow wave");
    if (renderer) {
        renderer->SetEnabled(true);
    }
}

} // namespace game
