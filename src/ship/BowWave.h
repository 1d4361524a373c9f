// The water a ship pushes aside: two short foam wedges laid on the sea from this object (at
// the stem) back along both sides, longer, wider, higher and whiter the faster the ship goes,
// and gone at rest. The object's forward, flattened, is taken as ahead.
//
// It needs a MeshRenderer on its object (translucent material); the mesh (under 40 vertices)
// is rebuilt in the object's frame each frame. A ParticleSystem on the object, if there is one,
// is the spray thrown off the bow in heavy seas: it emits only while the sea's wave scale is
// above `sprayWaveScale`, as much as `sprayRate` per second at full speed.
//   {"type": "MeshRenderer", "materials": ["Wake"]}, {"type": "BowWave", "halfBeam": 1.2}
#pragma once

#include <memory>

#include "platform/Behaviours.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class BowWave : public platform::Behaviour {
public:
    float halfBeam = 1.2f;  // m from the centre line to the hull's side
    float length = 5;       // m the wedges reach back at full speed
    float width = 1.6f;     // m they reach out beyond the hull at full speed
    float rise = 0.25f;     // m the foam stands above the sea at full speed
    float fullSpeed = 7;    // m/s
    float minSpeed = 0.6f;  // m/s below which there is no bow wave
    float lift = 0.06f;     // m above the sea
    float sprayWaveScale = 2;
    float sprayRate = 45;   // particles per second

    static void Reflect(platform::Registrar<BowWave>& r);

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    size_t VertexCount() const { return mesh_ ? mesh_->VertexCount() : 0; }
    // 0 … 1: how strong the bow wave is now.
    float strength() const { return strength_; }

private:
    void Rebuild();
    void Spray();

    std::shared_ptr<platform::Mesh> mesh_;
    platform::Ref<platform::MeshRenderer> renderer_;
    platform::Ref<platform::ParticleSystem> spray_;
    platform::Vec3 last_;
    bool hasLast_ = false;
    float speed_ = 0;
    float strength_ = 0;
};

} // namespace game
