// The foam a moving ship leaves behind: a ribbon laid on the sea from the points this object
// (at the stern) has passed. Two arms spread from the track at `spreadDegrees` as the foam
// ages, with a narrower band of churned water between them; everything fades with age and is
// as strong as the ship was fast when it passed. At rest nothing new is laid and the old foam
// fades out, so the mesh ends up empty.
//
// It needs a MeshRenderer on its object (translucent material); the mesh is rebuilt in the
// object's frame each frame from at most `maxPoints` points, so it stays a few hundred vertices.
//   {"type": "MeshRenderer", "materials": ["Wake"]}, {"type": "WakeTrail", "halfBeam": 1.2}
#pragma once

#include <deque>
#include <memory>

#include "platform/Behaviours.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class WakeTrail : public platform::Behaviour {
public:
    float lifetime = 3.5f;      // s a point of foam lasts
    float pointSpacing = 0.9f;  // m of travel between points
    int maxPoints = 40;
    float spreadDegrees = 19;   // each arm's angle off the track
    float halfBeam = 1.2f;      // m from the track to each arm where it leaves the stern
    float armWidth = 0.7f;      // m across an arm as it leaves; it widens as it ages
    float fullSpeed = 7;        // m/s at which the foam is at its strongest
    float minSpeed = 0.6f;      // m/s below which no foam is laid
    float lift = 0.06f;         // m above the sea

    static void Reflect(platform::Registrar<WakeTrail>& r);

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Vertices of the ribbon as last built (0 while there is nothing to draw).
    size_t VertexCount() const { return mesh_ ? mesh_->VertexCount() : 0; }
    float speed() const { return speed_; }

private:
    struct Point {
        platform::Vec3 at;     // world, on the track
        platform::Vec3 across; // world, unit, to the starboard side of the track
        float born = 0;        // game time
        float strength = 0;    // 0 … 1 from the speed then
        float speed = 0;       // m/s then
    };

    void Lay(platform::Vec3 at, platform::Vec3 heading, float now);
    void Rebuild(float now);

    std::deque<Point> points_;
    std::shared_ptr<platform::Mesh> mesh_;
    platform::Ref<platform::MeshRenderer> renderer_;
    platform::Vec3 last_;
    platform::Vec3 lastLaid_;
    bool hasLast_ = false;
    float speed_ = 0;
};

} // namespace game
