/*
 * Draws a ship's wake by recording where the object has been and rebuilding a ribbon mesh from
 * those points. Each frame LateUpdate measures a smoothed speed, lays a point once the ship has
 * gone far enough, drops old ones and calls Rebuild. Points are kept newest first, so laying works
 * at the front of the queue and expiry at the back. The mesh object is shared with the
 * MeshRenderer and overwritten in place, and the renderer is switched off while there is nothing
 * to show.
 */
#include "ship/WakeTrail.h"

#include <algorithm>
#include <cmath>

#include "platform/water/Ocean.h"

namespace game {

using namespace platform;

namespace {

constexpr float kTeleportMetres = 8;

// Drops the height, so a ship bobbing on the waves does not count as moving.
Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// One row of the ribbon across the track, in world space.
struct Row {
    Vec3 at;
    Vec3 across;
    float age = 0;
    float strength = 0;
    float speed = 0;
};

// Adds a triangle facing up, whatever order the corners come in.
void UpTriangle(MeshBuilder& b, const std::vector<Vec3>& at, uint32_t i, uint32_t j, uint32_t k) {
    const Vec3 n = Vec3::Cross(at[j] - at[i], at[k] - at[i]);
    if (n.y >= 0) {
        b.AddTriangle(i, j, k);
    } else {
        b.AddTriangle(i, k, j);
    }
}

} // namespace

// These names are the keys used in the component's JSON, so renaming one breaks the data that sets
// it.
void WakeTrail::Reflect(Registrar<WakeTrail>& r) {
    r.Field<&WakeTrail::lifetime>("lifetime")
        .Field<&WakeTrail::pointSpacing>("pointSpacing")
        .Field<&WakeTrail::maxPoints>("maxPoints")
        .Field<&WakeTrail::spreadDegrees>("spreadDegrees")
        .Field<&WakeTrail::halfBeam>("halfBeam")
        .Field<&WakeTrail::armWidth>("armWidth")
        .Field<&WakeTrail::fullSpeed>("fullSpeed")
        .Field<&WakeTrail::minSpeed>("minSpeed")
        .Field<&WakeTrail::lift>("lift");
}

void WakeTrail::Start() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        LogWarning("WakeTrail on " + gameObject().name() + ": no MeshRenderer to draw the wake with");
        // mesh_ stays null on this path, and LateUpdate returns at once on that.
        SetEnabled(false);
        return;
    }
    renderer_ = renderer;
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = gameObject().name() + " wake";
    // Set once here; Rebuild later assigns into the same Mesh and does not call SetMesh again, so
    // mesh_ must not be pointed at another object.
    renderer->SetMesh(mesh_);
    renderer->SetEnabled(false);
    // Written as !(x > 0) so that NaN is caught too. One bad value resets all three.
    if (maxPoints < 2 || !(pointSpacing > 0) || !(lifetime > 0)) {
        LogWarning("WakeTrail on " + gameObject().name() +
                   ": maxPoints must be 2 or more and pointSpacing and lifetime above 0; using 40, 0.9 and 3.5");
        maxPoints = 40;
        pointSpacing = 0.9f;
        lifetime = 3.5f;
    }
}

void WakeTrail::OnDisable() {
    points_.clear();
    // Makes the next LateUpdate take its position afresh, so movement while disabled is not
    // measured as speed.
    hasLast_ = false;
    speed_ = 0;
    if (MeshRenderer* renderer = renderer_.get()) {
        renderer->SetEnabled(false);
    }
}

// `heading` must be horizontal and of unit length; the caller ensures this by laying only after a
// step of at least pointSpacing.
void WakeTrail::Lay(Vec3 at, Vec3 heading, float now) {
    Point p;
    p.at = at;
    p.across = Vec3::Cross(Vec3::Up(), heading).Normalized();
    p.born = now;
    p.speed = speed_;
    // With the defaults, 3.8 m/s gives (3.8 - 0.6) / 6.4 = 0.5. The lower limit on the divisor
    // covers fullSpeed set at or below minSpeed.
    p.strength = Mathf::Clamp01((speed_ - minSpeed) / std::max(fullSpeed - minSpeed, 0.01f));
    points_.push_front(p);
    lastLaid_ = at;
}

void WakeTrail::LateUpdate() {
    if (!mesh_) {
        return;
    }
    const float dt = Time::deltaTime();
    const float now = static_cast<float>(Time::time());
    const Vec3 here = transform().position();
    if (!hasLast_) {
        last_ = lastLaid_ = here;
        hasLast_ = true;
    }
    // A jump no ship could sail in one frame is a placement (a respawn): start afresh there.
    if (Flat(here - last_).Magnitude() > kTeleportMetres) {
        points_.clear();
        lastLaid_ = here;
        speed_ = 0;
    } else if (dt > 0) {
        const float moved = Flat(here - last_).Magnitude() / dt;
        // Moves a share of the way to the measured speed: a tenth per frame at 60 frames a second,
        // and the whole way once a frame lasts 1/6 s.
        speed_ += (moved - speed_) * Mathf::Clamp01(dt * 6);
    }
    last_ = here;

    const Vec3 step = Flat(here - lastLaid_);
    if (step.Magnitude() >= pointSpacing) {
        if (speed_ > minSpeed) {
            Lay(here, step.Normalized(), now);
        } else {
            // Slow drift moves the mark along, so the first point after speeding up takes its
            // heading from recent travel.
            lastLaid_ = here;
        }
    }
    while (!points_.empty() &&
           (now - points_.back().born > lifetime || static_cast<int>(points_.size()) > maxPoints)) {
        points_.pop_back();
    }
    Rebuild(now);
}

void WakeTrail::Rebuild(float now) {
    std::vector<Row> rows;
    rows.reserve(points_.size() + 1);
    if (!points_.empty()) {
        // The ribbon starts right at the stern, not at the last point laid.
        Row head;
        head.at = transform().position();
        Vec3 heading = Flat(head.at - points_.front().at);
        // A point laid this very frame lies exactly here and gives no direction, so its own is
        // used.
        head.across = heading.Magnitude() > 1e-3f ? Vec3::Cross(Vec3::Up(), heading.Normalized()).Normalized()
                                                  : points_.front().across;
        head.speed = speed_;
        head.strength = Mathf::Clamp01((speed_ - minSpeed) / std::max(fullSpeed - minSpeed, 0.01f));
        rows.push_back(head);
    }
    for (const Point& p : points_) {
        rows.push_back({p.at, p.across, now - p.born, p.strength, p.speed});
    }

    MeshRenderer* renderer = renderer_.get();
    // One laid point already gives two rows with the head, so this means that no points are left.
    if (rows.size() < 2) {
        if (mesh_->VertexCount() > 0) {
            *mesh_ = Mesh{};
            mesh_->name = gameObject().name() + " wake";
        }
        if (renderer) {
            renderer->SetEnabled(false);
        }
        return;
    }

    const Ocean* sea = Ocean::Active();
    const float spread = std::tan(spreadDegrees * Mathf::Deg2Rad);
    // Across each row: the port arm (3 vertices), the churned band (3), the starboard arm (3);
    // the middle vertex of each strip is opaque and its edges clear, so the strips have soft edges.
    constexpr int kPerRow = 9;
    std::vector<Vec3> world;
    std::vector<float> alpha;
    world.reserve(rows.size() * kPerRow);
    alpha.reserve(rows.size() * kPerRow);
    for (const Row& row : rows) {
        const float life = Mathf::Clamp01(1 - row.age / lifetime);
        // Strength saturates at two thirds. At strength 0.5 and half its life, an arm has 0.75 *
        // 0.5 * 0.707 = 0.27 opacity.
        const float fade = std::min(1.0f, 1.5f * row.strength) * life * std::sqrt(life);
        // speed * age is roughly how far the ship has gone since, so the arms open at a fixed
        // angle: 5 m/s after 2 s at 19 degrees gives 1.2 + 3.44 = 4.64 m.
        const float armAt = halfBeam + row.speed * row.age * spread;
        const float armHalf = 0.5f * armWidth * (1 + 0.8f * row.age);
        const float bandHalf = halfBeam * (0.75f + 0.25f * row.age);
        const float offsets[kPerRow] = {-armAt - armHalf, -armAt, -armAt + armHalf,
                                        -bandHalf,        0,      bandHalf,
                                        armAt - armHalf,  armAt,  armAt + armHalf};
        const float strength[kPerRow] = {0, fade, 0, 0, 0.8f * fade * life, 0, 0, fade, 0};
        for (int k = 0; k < kPerRow; ++k) {
            Vec3 p = row.at + row.across * offsets[k];
            // Sampled per vertex, so the wide ribbon follows the waves across its breadth as well.
            p.y = (sea ? sea->HeightAt(p.x, p.z) : row.at.y) + lift;
            world.push_back(p);
            alpha.push_back(strength[k]);
        }
    }

    MeshBuilder b;
    b.UseColors(true);
    std::vector<Vec3> local;
    local.reserve(world.size());
    // The points stay fixed in the world while the object moves, so they are converted again on
    // each rebuild.
    const Mat4 toLocal = transform().worldToLocalMatrix();
    for (size_t i = 0; i < world.size(); ++i) {
        local.push_back(toLocal.MultiplyPoint3x4(world[i]));
        b.AddVertex(local.back(), Vec3::Up(), {0, 0}, Color{1, 1, 1, alpha[i]});
    }
    for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
        const uint32_t a = r * kPerRow;
        const uint32_t c = a + kPerRow;
        // Triangles join vertices within a strip, not from one strip to the next, which leaves
        // open water between the arms and the band.
        for (uint32_t strip : {0u, 3u, 6u}) {
            for (uint32_t k = strip; k < strip + 2; ++k) {
                UpTriangle(b, local, a + k, a + k + 1, c + k);
                UpTriangle(b, local, a + k + 1, c + k + 1, c + k);
            }
        }
    }
    *mesh_ = b.Build(gameObject().name() + " wake");
    if (renderer) {
        renderer->SetEnabled(true);
    }
}

} // namespace game
