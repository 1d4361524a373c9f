/*
 * Picks the material for each sub-mesh from two lists with matching indices: the shared assets and
 * this renderer's own copies, which take precedence when drawing. Copies are made only when
 * materialAt asks for one, and replacing a shared material discards the copy in its slot.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/scene/Transform.h"

namespace platform {

Material* MeshRenderer::sharedMaterialAt(int index) const {
    if (index < 0 || index >= static_cast<int>(materials.size())) {
        return nullptr;
    }
    return materials[index].get();
}

// Slots between the old end and `index` are left empty and draw with the fallback.
void MeshRenderer::SetSharedMaterial(const AssetRef<Material>& m, int index) {
    if (index < 0) {
        return;
    }
    if (index >= static_cast<int>(materials.size())) {
        materials.resize(index + 1);
    }
    materials[index] = m;
    if (index < static_cast<int>(instances_.size())) {
        // Otherwise the old copy would still hide the new material. This destroys it, so don't
        // keep pointers from materialAt across this call.
        instances_[index].reset();
    }
}

Material* MeshRenderer::materialAt(int index) {
    if (index < 0 || index >= static_cast<int>(materials.size())) {
        return nullptr;
    }
    if (index >= static_cast<int>(instances_.size())) {
        instances_.resize(materials.size());
    }
    if (!instances_[index]) {
        // An empty slot copies the fallback, so changing the result leaves the fallback itself
        // alone.
        const Material& source = materials[index] ? *materials[index].get() : *Material::Fallback();
        instances_[index] = std::make_shared<Material>(source);
        instances_[index]->name = source.name + " (Instance)";
    }
    return instances_[index].get();
}

bool MeshRenderer::HasMaterialInstance(int index) const {
    return index >= 0 && index < static_cast<int>(instances_.size()) && instances_[index] != nullptr;
}

const Material& MeshRenderer::RenderMaterial(int index) const {
    if (materials.empty()) {
        return *Material::Fallback();
    }
    // Clamps to the list: with 2 materials, index 5 uses slot 1. The empty case has to return
    // first, or the upper limit would be -1.
    int i = std::min(std::max(index, 0), static_cast<int>(materials.size()) - 1);
    if (i < static_cast<int>(instances_.size()) && instances_[i]) {
        return *instances_[i];
    }
    return materials[i] ? *materials[i].get() : *Material::Fallback();
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) {
        Bounds b;
        b.center = transform().position();
        return b;
    }
    return mesh->bounds.Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::CopyInternals(const Component& original, const CloneMap&) {
    const auto& o = static_cast<const MeshRenderer&>(original);
    instances_.clear();
    for (const auto& inst : o.instances_) {
        // Nulls are kept so that each copy stays at its material's index.
        instances_.push_back(inst ? std::make_shared<Material>(*inst) : nullptr);
    }
}

} // namespace platform
