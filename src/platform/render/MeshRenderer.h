// Draws a mesh with materials (one per sub-mesh; the last is reused for extra sub-meshes).
//
//   {"type": "MeshRenderer", "mesh": "Box", "materials": ["Hull"]}
//
// material() gives this renderer its own copy of its first material, made on first call, so
// that changing a colour tints this object only; sharedMaterial() is the shared asset, whose
// changes show on every renderer that uses it. Copies of an object (Instantiate) copy the
// instance too, so they start tinted alike but change independently.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/reflect/Registrar.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

class MeshRenderer : public Component {
public:
    AssetRef<Mesh> mesh;
    std::vector<AssetRef<Material>> materials;

    // --- materials ----------------------------------------------------------------------
    Material* sharedMaterial() const { return sharedMaterialAt(0); }
    Material* sharedMaterialAt(int index) const;
    void SetSharedMaterial(const AssetRef<Material>& m, int index = 0); // drops the instance there
    // This renderer's own copy of material `index`, made on first call (nullptr without one).
    Material* material() { return materialAt(0); }
    Material* materialAt(int index);
    bool HasMaterialInstance(int index = 0) const;
    // What sub-mesh `index` is drawn with: the instance, else the shared one, else the fallback.
    const Material& RenderMaterial(int index) const;
    int MaterialCount() const { return static_cast<int>(materials.size()); }

    void SetMesh(std::shared_ptr<Mesh> m) { mesh = AssetRef<Mesh>(m ? m->name : "", std::move(m)); }

    // World-space box around the mesh as placed now (empty at the object's position without a mesh).
    Bounds bounds() const;

    // A surface that most of the scene stands in front of (the sea) is drawn after the other
    // opaque things, so the depth test skips its pixels that they hide instead of shading
    // them twice.
    virtual bool DrawnAfterOpaque() const { return false; }

    void CopyInternals(const Component& original, const CloneMap& map) override;
    static void Reflect(Registrar<MeshRenderer>& r) {
        r.Field<&MeshRenderer::mesh>("mesh").Field<&MeshRenderer::materials>("materials");
    }

private:
    std::vector<std::shared_ptr<Material>> instances_; // by material index; null where shared
};

} // namespace platform
