/*
 * Builds the basic shapes as indexed triangle meshes and registers meshes by name. The shape
 * functions append vertices with Vertex, directly or through Grid or Lathe, and then triangles
 * with Oriented, which takes the winding from the normals; a vertex's normal must therefore be
 * right before its triangles are added. Finish names the mesh and computes its bounds.
 * MeshLibrary::Register checks a mesh before adding it to the global registry, and
 * RegisterPrimitiveMeshes does this for the shapes with their default sizes.
 */
#include "platform/render/Primitives.h"

#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"

namespace platform {
namespace {

constexpr float kTau = 2.0f * Mathf::PI;

// Adds triangle a b c wound so that its face normal points along `outward`.
void Oriented(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    // The cross product is twice the triangle's area, so the test below drops those under about
    // 5e-8 square units. Shapes count on this where a row of vertices collapses to one point.
    Vec3 n = Vec3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (n.SqrMagnitude() < 1e-14f) {
        return; // degenerate (a pole): leave it out
    }
    if (Vec3::Dot(n, outward) < 0) {
        std::swap(b, c);
    }
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Quad a b c d (in order around it) wound outward along the mean of its vertex normals.
void OrientedQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Only the sign of the dot product matters, so the sum needs no normalising. Where two
    // neighbouring corners coincide, as at a pole, one of the two triangles is dropped and the
    // other still fills the gap.
    Vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
    Oriented(m, a, b, c, out);
    Oriented(m, a, c, d, out);
}

// The three arrays grow together, so the returned index is good for all of them.
uint32_t Vertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

Mesh Finish(Mesh m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
    return m;
}

// A grid of rings × (segments + 1) vertices from a function of (ring, segment).
template <class Fn>
void Grid(Mesh& m, int rings, int segments, Fn&& vertexAt) {
    // Both loops include their upper limit, giving (rings + 1) rows of (segments + 1) vertices; on
    // round shapes the last column repeats the first place with u = 1, so the texture does not run
    // backwards across the seam. vertexAt must add exactly one vertex per call, since the indices
    // are computed: with 2 rings and 3 segments, quad (1, 2) is 6, 7, 11, 10.
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= rings; ++j) {
        for (int i = 0; i <= segments; ++i) {
            vertexAt(j, i);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            uint32_t a = base + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            OrientedQuad(m, a, b, c, d);
        }
    }
}

} // namespace

namespace Primitives {

Mesh Box(Vec3 size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, t;
    };
    // Normal and texture direction of each face. On the four upright faces the t given here makes
    // s point to +y, so v = 0 is their top edge.
    const Face faces[6] = {{{0, 1, 0}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}},
                           {{-1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}}};
    for (const Face& f : faces) {
        Vec3 s = Vec3::Cross(f.t, f.n); // Cross(s, t) == n: a b c d below wind clockwise from the front
        // Scaling an axis vector by h picks that axis's half size: for size (2, 4, 6) the top face
        // has c = (0, 2, 0), T = (1, 0, 0) and S = (0, 0, 3). Faces share no vertices, which keeps
        // the edges hard.
        Vec3 c = Vec3::Scale(f.n, h), T = Vec3::Scale(f.t, h), S = Vec3::Scale(s, h);
        uint32_t a = Vertex(m, c - T - S, f.n, {0, 1});
        uint32_t b = Vertex(m, c - T + S, f.n, {0, 0});
        uint32_t cc = Vertex(m, c + T + S, f.n, {1, 0});
        uint32_t d = Vertex(m, c + T - S, f.n, {1, 1});
        OrientedQuad(m, a, b, cc, d);
    }
    return Finish(std::move(m), "Box");
}

Mesh Sphere(float radius, int segments, int rings) {
    Mesh m;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Grid(m, rings, segments, [&](int j, int i) {
        float theta = Mathf::PI * j / rings, phi = kTau * i / segments;
        Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        // In floats sin(pi) is not quite 0; setting the poles exactly makes their vertices
        // coincide, so Oriented drops the empty triangles there.
        if (j == 0 || j == rings) {
            n = {0, j == 0 ? 1.0f : -1.0f, 0};
        }
        Vertex(m, n * radius, n, {static_cast<float>(i) / segments, static_cast<float>(j) / rings});
    });
    return Finish(std::move(m), "Sphere");
}

// Turns a profile of (radius, height) points around the y or z axis. The points must run from the
// bottom outwards, up and back in, because the normals are taken from that order; the reverse
// order turns the surface inside out. Name and bounds are left to the caller.
Mesh Lathe(const std::vector<Vec2>& profile, int segments, bool axisZ) {
    Mesh m;
    segments = std::max(segments, 3);
    auto place = [&](float r, float h, float phi) {
        return axisZ ? Vec3{r * std::cos(phi), r * std::sin(phi), h} : Vec3{r * std::cos(phi), h, r * std::sin(phi)};
    };
    // The heights start at 0, so the v range takes in height 0 even if the profile does not reach
    // it.
    float maxR = 0, minH = 0, maxH = 0;
    for (const Vec2& p : profile) {
        maxR = std::max(maxR, p.x);
        minH = std::min(minH, p.y);
        maxH = std::max(maxH, p.y);
    }
    const float span = maxH - minH > 0 ? maxH - minH : 1.0f;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        Vec2 p0 = profile[k], p1 = profile[k + 1];
        Vec2 n2 = Vec2{p1.y - p0.y, -(p1.x - p0.x)}.Normalized(); // (dh, -dr): outward for this order
        const bool cap = std::fabs(p0.y - p1.y) < 1e-7f; // a flat ring: planar texture mapping
        // Each profile segment gets its own vertices, so corners of the profile stay hard while
        // the surface is smooth around the axis.
        auto base = static_cast<uint32_t>(m.positions.size());
        for (int i = 0; i <= segments; ++i) {
            float phi = kTau * i / segments;
            Vec3 n = place(n2.x, n2.y, phi); // the profile normal turned with the segment
            for (const Vec2& p : {p0, p1}) {
                Vec3 pos = place(p.x, p.y, phi);
                Vec2 uv = cap ? Vec2{0.5f + pos.x / (2 * maxR), 0.5f - (axisZ ? pos.y : pos.z) / (2 * maxR)}
                              : Vec2{static_cast<float>(i) / segments, (maxH - p.y) / span};
                Vertex(m, pos, n, uv);
            }
        }
        for (int i = 0; i < segments; ++i) {
            // Vertices alternate p0, p1 for each step round, so a and b lie on this step and d and
            // c on the next. OrientedQuad corrects the winding, which differs between the two
            // axes.
            uint32_t a = base + 2 * i, b = a + 1, c = a + 3, d = a + 2;
            OrientedQuad(m, a, b, c, d);
        }
    }
    return m;
}

Mesh Cylinder(float radius, float height, int segments) {
    float h = height * 0.5f;
    return Finish(Lathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments), "Cylinder");
}

Mesh Cone(float radius, float height, int segments) {
    // With radius 0.5 and height 1 the side goes 0.5 in and 1 up, so its profile normal is (1,
    // 0.5) normalised, about (0.89, 0.45).
    float h = height * 0.5f;
    // The side gets smooth normals: the lathe's slanted segment already has them around the axis.
    return Finish(Lathe({{0, -h}, {radius, -h}, {0, h}}, segments), "Cone");
}

Mesh Capsule(float radius, float height, int segments, int rings) {
    Mesh m;
    segments = std::max(segments, 3);
    // Clearing the lowest bit rounds down to even: 7 becomes 6.
    rings = std::max(rings, 2) & ~1; // even: the equator splits the two caps
    // Half the straight part, as height includes both caps. A height under twice the radius gives
    // 0, a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const float total = height > 0 ? height : 1.0f;
    // Rings 0 … rings/2 are the top cap (shifted up), rings/2+1 … rings+1 the bottom one.
    Grid(m, rings + 1, segments, [&](int j, int i) {
        // The equator row is used twice, once for each cap: with 4 rings, j = 0 … 5 gives sj = 0,
        // 1, 2, 2, 3, 4. The quads between the two equators are the straight side, and are dropped
        // as empty when half is 0.
        int sj = j <= rings / 2 ? j : j - 1;
        float theta = Mathf::PI * sj / rings, phi = kTau * i / segments;
        Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        if (sj == 0 || sj == rings) {
            n = {0, sj == 0 ? 1.0f : -1.0f, 0};
        }
        Vec3 p = n * radius + Vec3{0, j <= rings / 2 ? half : -half, 0};
        Vertex(m, p, n, {static_cast<float>(i) / segments, 0.5f - p.y / total});
    });
    return Finish(std::move(m), "Capsule");
}

Mesh Plane(float width, float depth, int subdivisionsX, int subdivisionsZ) {
    Mesh m;
    subdivisionsX = std::max(subdivisionsX, 1);
    subdivisionsZ = std::max(subdivisionsZ, 1);
    Grid(m, subdivisionsZ, subdivisionsX, [&](int j, int i) {
        float u = static_cast<float>(i) / subdivisionsX, v = static_cast<float>(j) / subdivisionsZ;
        // Rows run from +z to -z, so v = 0 is the far edge. The triangles face up only.
        Vertex(m, {(u - 0.5f) * width, 0, (0.5f - v) * depth}, Vec3::Up(), {u, v});
    });
    return Finish(std::move(m), "Plane");
}

Mesh Torus(float majorRadius, float minorRadius, int segments, int sides) {
    Mesh m;
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    Grid(m, sides, segments, [&](int j, int i) {
        // u goes round the main circle and v round the tube, starting at its outermost point; the
        // first row and column are repeated at the end for the texture.
        float u = kTau * i / segments, v = kTau * j / sides;
        Vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
        Vec3 centre{majorRadius * std::cos(u), 0, majorRadius * std::sin(u)};
        Vertex(m, centre + n * minorRadius, n, {static_cast<float>(i) / segments, static_cast<float>(j) / sides});
    });
    return Finish(std::move(m), "Torus");
}

Mesh Star(float outerRadius, float innerRadius, float thickness, int points) {
    Mesh m;
    points = std::max(points, 3);
    const int corners = points * 2;
    const float hz = thickness * 0.5f;
    std::vector<Vec3> ring;
    for (int k = 0; k < corners; ++k) {
        // Corners start straight up and alternate between the radii: 5 points give 10 corners, 36
        // degrees apart.
        float a = Mathf::PI * 0.5f + Mathf::PI * k / points;
        float r = k % 2 == 0 ? outerRadius : innerRadius;
        ring.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    auto uvOf = [&](Vec3 p) { return Vec2{0.5f + p.x / (2 * outerRadius), 0.5f - p.y / (2 * outerRadius)}; };
    for (float side : {-1.0f, 1.0f}) { // front (-z, toward a default camera), then back
        Vec3 n{0, 0, side};
        uint32_t centre = Vertex(m, {0, 0, side * hz}, n, {0.5f, 0.5f});
        auto first = static_cast<uint32_t>(m.positions.size());
        for (const Vec3& p : ring) {
            Vertex(m, p + Vec3{0, 0, side * hz}, n, uvOf(p));
        }
        for (int k = 0; k < corners; ++k) {
            // A fan from the centre covers the star despite its inward corners, since every corner
            // is visible from there. The modulo closes the last triangle.
            Oriented(m, centre, first + k, first + (k + 1) % corners, n);
        }
    }
    for (int k = 0; k < corners; ++k) {
        Vec3 p0 = ring[k], p1 = ring[(k + 1) % corners];
        Vec3 edge = p1 - p0;
        Vec3 n = Vec3{edge.y, -edge.x, 0}.Normalized();
        // p0 + p1 points from the centre to the edge's middle, so this turns the normal outwards.
        if (Vec3::Dot(n, p0 + p1) < 0) {
            n = -n;
        }
        uint32_t a = Vertex(m, p0 + Vec3{0, 0, -hz}, n, {0, 0});
        uint32_t b = Vertex(m, p1 + Vec3{0, 0, -hz}, n, {1, 0});
        uint32_t c = Vertex(m, p1 + Vec3{0, 0, hz}, n, {1, 1});
        uint32_t d = Vertex(m, p0 + Vec3{0, 0, hz}, n, {0, 1});
        OrientedQuad(m, a, b, c, d);
    }
    return Finish(std::move(m), "Star");
}

Mesh Coin(float radius, float thickness, int segments) {
    const float h = thickness * 0.5f;          // rim faces
    const float face = h * 0.75f;              // recessed faces
    const float inner = radius * 0.84f;        // where the rim begins
    // From the centre of one face over its rim to the centre of the other. With thickness 0.1, h
    // is 0.05 and face 0.0375; the step from -face to -h goes down, so its normal points to the
    // axis, as the wall of a recess must.
    Mesh m = Lathe({{0, -face}, {inner, -face}, {inner, -h}, {radius, -h}, {radius, h}, {inner, h}, {inner, face}, {0, face}},
                   segments, true);
    return Finish(std::move(m), "Coin");
}

} // namespace Primitives

std::shared_ptr<Mesh> MeshLibrary::Register(const std::string& name, Mesh mesh) {
    return Register(name, std::make_shared<Mesh>(std::move(mesh)));
}

std::shared_ptr<Mesh> MeshLibrary::Register(const std::string& name, std::shared_ptr<Mesh> mesh) {
    if (!mesh) {
        LogError("mesh \"" + name + "\": nothing to register");
        return nullptr;
    }
    // Normals are computed only for a mesh that has none; supplied ones are kept.
    if (mesh->normals.empty() && !mesh->positions.empty()) {
        mesh->RecalculateNormals();
    }
    // A mesh that fails is neither added nor renamed, and the caller gets nullptr.
    std::string problem = mesh->Validate();
    if (!problem.empty()) {
        LogError("mesh \"" + name + "\" " + problem + "; not registered");
        return nullptr;
    }
    mesh->name = name;
    mesh->RecalculateBounds();
    AssetRegistry<Mesh>::Global().Add(name, mesh);
    return mesh;
}

std::shared_ptr<Mesh> MeshLibrary::Find(const std::string& name) { return AssetRegistry<Mesh>::Global().Find(name); }

std::vector<std::string> MeshLibrary::PrimitiveNames() {
    // Kept by hand in step with RegisterPrimitiveMeshes: a new shape needs an entry in both.
    return {"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Torus", "Star", "Coin"};
}

void RegisterPrimitiveMeshes() {
    MeshLibrary::Register("Box", Primitives::Box());
    // Scenes use spheres for large and small things alike; most are far off or small on the
    // screen, where a coarse one looks the same.
    if (auto sphere = MeshLibrary::Register("Sphere", Primitives::Sphere())) {
        // The coarse spheres have 224 and 64 triangles, from 2 × segments × (rings - 1). They hang
        // on the registered mesh and get no names of their own in the registry.
        sphere->lods = {{0.12f, std::make_shared<Mesh>(Primitives::Sphere(0.5f, 14, 9))},
                        {0.03f, std::make_shared<Mesh>(Primitives::Sphere(0.5f, 8, 5))}};
    }
    MeshLibrary::Register("Cylinder", Primitives::Cylinder());
    MeshLibrary::Register("Cone", Primitives::Cone());
    MeshLibrary::Register("Capsule", Primitives::Capsule());
    MeshLibrary::Register("Plane", Primitives::Plane());
    MeshLibrary::Register("Torus", Primitives::Torus());
    MeshLibrary::Register("Star", Primitives::Star());
    MeshLibrary::Register("Coin", Primitives::Coin());
}

} // namespace platform
