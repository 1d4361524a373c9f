// Triangle meshes on the CPU side: positions, normals, texture coordinates, optional vertex
// colours, indices (optionally split into sub-meshes, one material each) and bounds. The
// renderer uploads a mesh on first use and again whenever `version` changes.
//
// Conventions (those of the engine's left-handed frame): triangles are wound clockwise seen
// from the side their normal points to, i.e. the face normal is Cross(b - a, c - a).
//
// Meshes made in code: fill a MeshBuilder (or a Mesh directly), then register it by name with
// MeshLibrary::Register (Primitives.h) so that data files can name it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Bounds.h"
#include "platform/render/GpuToken.h"

namespace platform {

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct Mesh;

// A coarser stand-in for a mesh seen from far away (see Mesh::lods).
struct MeshLod {
    float maxScreenHeight = 0; // drawn once the object's bounding sphere covers at most this share of the view's height
    std::shared_ptr<const Mesh> mesh;
};

struct Mesh {
    static constexpr const char* kAssetKind = "mesh";

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;     // one per position
    std::vector<Vec2> uvs;         // one per position, or empty
    std::vector<Color> colors;     // one per position, or empty (white)
    std::vector<uint32_t> indices; // three per triangle
    // Index ranges drawn with one material each; empty means one sub-mesh of every index.
    std::vector<SubMesh> submeshes;
    Bounds bounds;
    uint32_t version = 1; // bump (MarkChanged) after changing the data of an uploaded mesh
    GpuToken gpuToken;
    // Coarser stand-ins, finest first, with the same sub-meshes: far things draw fewer
    // triangles. Colliders and bounds keep this mesh.
    std::vector<MeshLod> lods;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    int SubMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh GetSubMesh(int i) const;

    // Smooth normals from the triangles (area weighted); shared vertices get one normal.
    void RecalculateNormals();
    void RecalculateBounds();
    void MarkChanged() {
        ++version;
        ++edits;
    }
    // Every MarkChanged of any mesh: what reads meshes rarely (the colliders of still scenery)
    // looks again only when it changed.
    static inline uint64_t edits = 0;
    // "" when the mesh is usable, else what is wrong (sizes, indices out of range, NaNs).
    std::string Validate() const;
};

// Builds a mesh piece by piece. Indices given to AddTriangle/AddQuad are those AddVertex
// returned. Each BeginSubMesh starts a new index range (for a second material).
class MeshBuilder {
public:
    uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv = {}, Color color = Color::White());
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c); // clockwise seen from the front
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d); // a b c d clockwise seen from the front
    // A flat quad from four corners (clockwise seen from the front) with its own vertices.
    void AddFlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA = {0, 0}, Vec2 uvB = {0, 1}, Vec2 uvC = {1, 1},
                     Vec2 uvD = {1, 0}, Color color = Color::White());
    // A flat triangle (clockwise seen from the front) with its own vertices.
    void AddFlatTriangle(Vec3 a, Vec3 b, Vec3 c, Color color = Color::White());
    // Appends another mesh placed by `transform` (normals follow; a mirroring transform flips
    // the winding so the faces stay outward). Its sub-meshes merge into the current one.
    void Append(const Mesh& mesh, const Mat4& transform = Mat4::Identity(), Color tint = Color::White());
    void BeginSubMesh();
    // Uses vertex colours in the result (otherwise they are left out).
    void UseColors(bool on) { useColors_ = on; }

    uint32_t VertexCount() const { return static_cast<uint32_t>(mesh_.positions.size()); }
    // The finished mesh with bounds; the builder is empty afterwards.
    Mesh Build(const std::string& name = "");
    std::shared_ptr<Mesh> BuildShared(const std::string& name = "");

private:
    Mesh mesh_;
    std::vector<uint32_t> subMeshStarts_;
    bool useColors_ = false;
};

} // namespace platform
