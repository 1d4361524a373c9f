// A collider from a renderer mesh (its positions and indices). `convex` makes its convex hull,
// which is what moving bodies need; a non-convex mesh is an exact triangle surface for static
// scenery (on a rigid body it is logged and its hull is used instead). Edited mesh data takes
// effect at the next step once the mesh's version changes (Mesh::MarkChanged).
#pragma once

#include <memory>

#include "platform/assets/Assets.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshCollider final : public Collider {
public:
    ShapeField<AssetRef<Mesh>> mesh;
    ShapeField<bool> convex = false;

    void SetMesh(std::shared_ptr<Mesh> m) { mesh = AssetRef<Mesh>(m ? m->name : "", std::move(m)); }

    ColliderShape Shape() const override;
    static void Reflect(Registrar<MeshCollider>& r);
};

} // namespace platform
