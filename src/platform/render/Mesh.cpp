/*
 * Computes the derived data of triangle meshes, checks their consistency, and assembles meshes
 * from vertices, polygons or whole other meshes. MeshBuilder gathers everything in one private
 * mesh, where the index count doubles as the write position that BeginSubMesh records. Build turns
 * those positions into ranges, computes the bounds and resets the builder for the next mesh.
 * Neither adding triangles nor Build checks indices; Validate does so when called, and
 * RecalculateNormals skips triangles that are out of range.
 */
#include "platform/render/Mesh.h"

#include <cmath>

namespace platform {

// Without sub-meshes any `i`, even a negative one, gives the whole index range; otherwise an `i`
// out of range gives an empty one.
SubMesh Mesh::GetSubMesh(int i) const {
    if (submeshes.empty()) {
        return {0, static_cast<uint32_t>(indices.size())};
    }
    if (i < 0 || i >= static_cast<int>(submeshes.size())) {
        return {};
    }
    return submeshes[i];
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3::Zero());
    // Stopping at t + 2 ignores one or two leftover indices instead of reading past the end.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // Left unnormalized on purpose: the sums below then weight each face by its area.
        Vec3 n = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]); // length ~ area
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        // A vertex with no usable triangle, or whose faces cancel out, has a zero sum without
        // direction, so it gets Up.
        n = n.SqrMagnitude() > 0 ? n.Normalized() : Vec3::Up();
    }
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = Bounds();
        return;
    }
    // Starts from a real point, not zero, so a mesh away from the origin doesn't get a box
    // stretched to it.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

// Reports the first problem found. A mesh with no data at all passes, as every count is zero.
std::string Mesh::Validate() const {
    const size_t n = positions.size();
    if (normals.size() != n) {
        return "has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " positions";
    }
    if (!uvs.empty() && uvs.size() != n) {
        return "has " + std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " positions";
    }
    if (!colors.empty() && colors.size() != n) {
        return "has " + std::to_string(colors.size()) + " colours for " + std::to_string(n) + " positions";
    }
    if (indices.size() % 3 != 0) {
        return "has " + std::to_string(indices.size()) + " indices, not a multiple of 3";
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= n) {
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
                   std::to_string(n) + " vertices";
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return "position " + std::to_string(i) + " is not finite";
        }
    }
    for (size_t s = 0; s < submeshes.size(); ++s) {
        const SubMesh& sm = submeshes[s];
        // Both values must be multiples of 3 so that a range holds whole triangles. The sum is
        // taken in size_t because two large 32-bit values could wrap round and seem to fit.
        if (sm.firstIndex % 3 != 0 || sm.indexCount % 3 != 0 ||
            static_cast<size_t>(sm.firstIndex) + sm.indexCount > indices.size()) {
            return "sub-mesh " + std::to_string(s) + " is outside the indices";
        }
    }
    return "";
}

uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Color color) {
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(normal);
    mesh_.uvs.push_back(uv);
    mesh_.colors.push_back(color);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Splits along the a-c diagonal; both halves keep the winding of a b c d.
void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::AddFlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD, Color color) {
    // Adds the cross products of both halves, so a bent quad gets their area-weighted average as
    // its one normal.
    Vec3 n = Vec3::Cross(b - a, c - a) + Vec3::Cross(c - a, d - a);
    n = n.Normalized();
    uint32_t ia = AddVertex(a, n, uvA, color), ib = AddVertex(b, n, uvB, color);
    uint32_t ic = AddVertex(c, n, uvC, color), id = AddVertex(d, n, uvD, color);
    AddQuad(ia, ib, ic, id);
}

void MeshBuilder::AddFlatTriangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
    Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    uint32_t ia = AddVertex(a, n, {0, 0}, color), ib = AddVertex(b, n, {0.5f, 1}, color);
    uint32_t ic = AddVertex(c, n, {1, 0}, color);
    AddTriangle(ia, ib, ic);
}

void MeshBuilder::Append(const Mesh& mesh, const Mat4& m, Color tint) {
    // Taken before any vertex is added: with 4 vertices present, index 2 of the appended mesh
    // becomes 6.
    const uint32_t base = VertexCount();
    // Normals go through the inverse transpose (the cofactors of the 3x3 part).
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    auto normalOf = [&](Vec3 n) {
        Vec3 r{(e * i - f * h) * n.x + (f * g - d * i) * n.y + (d * h - e * g) * n.z,
               (c * h - b * i) * n.x + (a * i - c * g) * n.y + (b * g - a * h) * n.z,
               (b * f - c * e) * n.x + (c * d - a * f) * n.y + (a * e - b * d) * n.z};
        // The inverse transpose is the cofactors divided by det. Normalizing removes the size of
        // det but not its sign, so a mirroring transform needs the flip here.
        if (det < 0) {
            r = -r;
        }
        return r.Normalized();
    };
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        // Missing colours, normals and uvs get defaults, as the builder keeps all four arrays the
        // same length.
        Color col = k < mesh.colors.size() ? mesh.colors[k] : Color::White();
        col = {col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a};
        AddVertex(m.MultiplyPoint3x4(mesh.positions[k]),
                  normalOf(k < mesh.normals.size() ? mesh.normals[k] : Vec3::Up()),
                  k < mesh.uvs.size() ? mesh.uvs[k] : Vec2{}, col);
    }
    // Build drops the colours unless this is set, which would lose the tint or the mesh's own
    // colours.
    if (!(tint == Color::White()) || !mesh.colors.empty()) {
        useColors_ = true;
    }
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // Mirroring reverses the winding, so swapping the last two corners keeps it in line with
        // the normals.
        if (det < 0) {
            AddTriangle(base + mesh.indices[t], base + mesh.indices[t + 2], base + mesh.indices[t + 1]);
        } else {
            AddTriangle(base + mesh.indices[t], base + mesh.indices[t + 1], base + mesh.indices[t + 2]);
        }
    }
}

void MeshBuilder::BeginSubMesh() {
    auto at = static_cast<uint32_t>(mesh_.indices.size());
    if (subMeshStarts_.empty() && at == 0) {
        subMeshStarts_.push_back(0);
        return;
    }
    // Triangles added before the first call form a sub-mesh of their own, starting at 0.
    if (subMeshStarts_.empty()) {
        subMeshStarts_.push_back(0);
    }
    // A repeated call with no triangles in between adds no second start.
    if (subMeshStarts_.back() != at) {
        subMeshStarts_.push_back(at);
    }
}

Mesh MeshBuilder::Build(const std::string& name) {
    Mesh out = std::move(mesh_);
    out.name = name;
    if (!useColors_) {
        out.colors.clear();
    }
    // A single start covers everything, which an empty list already means. Starts 0 and 6 with 12
    // indices give {0, 6} and {6, 6}; a last sub-mesh without triangles gets a count of 0.
    if (subMeshStarts_.size() > 1) {
        for (size_t s = 0; s < subMeshStarts_.size(); ++s) {
            uint32_t end = s + 1 < subMeshStarts_.size() ? subMeshStarts_[s + 1] : static_cast<uint32_t>(out.indices.size());
            out.submeshes.push_back({subMeshStarts_[s], end - subMeshStarts_[s]});
        }
    }
    out.RecalculateBounds();
    // A moved-from mesh has unspecified contents, so a fresh one is assigned before the builder is
    // used again.
    mesh_ = Mesh();
    subMeshStarts_.clear();
    useColors_ = false;
    return out;
}

std::shared_ptr<Mesh> MeshBuilder::BuildShared(const std::string& name) {
    return std::make_shared<Mesh>(Build(name));
}

} // namespace platform
