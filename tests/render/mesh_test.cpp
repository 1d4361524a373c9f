// Procedural meshes: closed surfaces, unit outward normals that agree with the winding,
// indices in range, bounds; the builder and the named mesh library.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Primitives.h"

namespace {

using namespace platform;

// Vertex ids after welding equal positions (seams, poles and hard edges repeat positions).
std::vector<int> Weld(const Mesh& m) {
    // Keys are positions rounded to steps of 0.0001: 0.5 becomes 5000, and so does 0.50004.
    // Rounding to integers also puts 0.0 and -0.0 on the same key.
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> out;
    for (const Vec3& p : m.positions) {
        auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // size() is read before emplace inserts, so new positions are numbered 0, 1, 2 and so on.
        // For a known position emplace changes nothing and returns the entry that is there.
        auto it = ids.emplace(key, static_cast<int>(ids.size())).first;
        out.push_back(it->second);
    }
    return out;
}

// Every directed edge must be matched by exactly one opposite edge: watertight and
// consistently wound.
std::string ClosedProblem(const Mesh& m) {
    // Welding comes first because faces with hard edges don't share vertices: the box has 24
    // vertices for 8 corners, and by raw index its faces would look unconnected.
    std::vector<int> w = Weld(m);
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            int a = w[m.indices[t + k]], b = w[m.indices[t + (k + 1) % 3]];
            // Must be caught here: an edge from a point to itself is its own opposite, so the
            // matching below would accept it.
            if (a == b) {
                return "degenerate triangle " + std::to_string(t / 3);
            }
            ++edges[{a, b}];
        }
    }
    // A count above 1 means that two triangles run the edge the same way, so one is flipped or too
    // many meet there. A missing opposite, reported as 0, means a hole.
    for (const auto& [e, n] : edges) {
        auto it = edges.find({e.second, e.first});
        if (n != 1 || it == edges.end() || it->second != 1) {
            return "edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " + std::to_string(n) +
                   " times, its opposite " + std::to_string(it == edges.end() ? 0 : it->second);
        }
    }
    return "";
}

// Adds up the signed tetrahedra between the origin and each triangle. For corners (1,0,0),
// (0,1,0), (0,0,1) the term is 1/6, positive because the triangle faces away from the origin. The
// sum is the enclosed volume for a closed mesh only, and it turns negative when the winding is
// inside out.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        v += Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
    }
    return v;
}

// The size and index assertions stand first because the loops below index normals and positions
// without checks. A failed ASSERT leaves only this helper, so the caller goes on to its next mesh;
// the trace tells which one failed.
void ExpectSound(const Mesh& m, bool closed) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.Validate(), "");
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_GT(m.indices.size(), 0u);
    for (uint32_t i : m.indices) {
        ASSERT_LT(i, m.positions.size());
    }
    for (const Vec3& n : m.normals) {
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    }
    // Vertex normals on the side the winding says is the front.
    int disagree = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // Left unnormalised, as only the sign of the dot product counts. A triangle without area
        // gives a zero vector and is counted as disagreeing too.
        Vec3 face = Vec3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        for (uint32_t v : {a, b, c}) {
            if (Vec3::Dot(face, m.normals[v]) <= 0) {
                ++disagree;
            }
        }
    }
    EXPECT_EQ(disagree, 0) << "vertex normals against the winding";
    if (closed) {
        EXPECT_EQ(ClosedProblem(m), "");
        // Needed besides the edge check, which a mesh turned completely inside out would also
        // pass.
        EXPECT_GT(SignedVolume(m), 0) << "a closed mesh wound outward has a positive volume";
    }
    // Bounds hold every position, and touch the extremes.
    Vec3 lo = m.bounds.min(), hi = m.bounds.max();
    for (const Vec3& p : m.positions) {
        EXPECT_TRUE(m.bounds.Contains(p));
    }
    // Containing every point would also hold for bounds that are too large; comparing with freshly
    // computed ones shows that they are tight.
    Mesh copy = m;
    copy.RecalculateBounds();
    EXPECT_EQ(copy.bounds, m.bounds);
    EXPECT_LE(hi.x - lo.x, 1.0001f);
    EXPECT_LE(hi.y - lo.y, 1.0001f);
    EXPECT_LE(hi.z - lo.z, 1.0001f);
    EXPECT_NEAR(m.bounds.center.x, 0, 1e-4f);
    EXPECT_NEAR(m.bounds.center.z, 0, 1e-4f);
}

TEST(RenderMeshes, PrimitivesAreClosedWithOutwardUnitNormals) {
    ExpectSound(Primitives::Box(), true);
    ExpectSound(Primitives::Sphere(), true);
    ExpectSound(Primitives::Cylinder(), true);
    ExpectSound(Primitives::Cone(), true);
    ExpectSound(Primitives::Capsule(), true);
    ExpectSound(Primitives::Torus(), true);
    ExpectSound(Primitives::Star(), true);
    ExpectSound(Primitives::Coin(), true);
    ExpectSound(Primitives::Plane(), false);
}

// These shapes are built around the origin, so a position doubles as the direction outward. The
// small negative limit allows for rounding where normal and position are nearly perpendicular.
TEST(RenderMeshes, ConvexPrimitivesPointAwayFromTheirCentre) {
    for (const Mesh& m : {Primitives::Box(), Primitives::Sphere(), Primitives::Cylinder(), Primitives::Cone(),
                          Primitives::Capsule(), Primitives::Star()}) {
        SCOPED_TRACE(m.name);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            EXPECT_GE(Vec3::Dot(m.normals[i], m.positions[i]), -1e-5f);
        }
    }
    // The torus points away from the circle through its tube.
    Mesh t = Primitives::Torus();
    for (size_t i = 0; i < t.positions.size(); ++i) {
        Vec3 p = t.positions[i];
        // The nearest point on the circle of radius 0.35 in the plane y = 0. For p = (0.2, 0, 0)
        // it is (0.35, 0, 0), so the normal there must point towards the centre of the torus,
        // which the test above would reject.
        Vec3 ring = Vec3{p.x, 0, p.z}.Normalized() * 0.35f;
        EXPECT_GT(Vec3::Dot(t.normals[i], p - ring), 0);
    }
}

TEST(RenderMeshes, SizesAndOrientation) {
    Mesh box = Primitives::Box();
    EXPECT_EQ(box.bounds.size(), Vec3(1, 1, 1));
    // Six faces with four corners each, unshared so that every face keeps its flat normal, and two
    // triangles per face.
    EXPECT_EQ(box.VertexCount(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);
    EXPECT_NEAR(SignedVolume(box), 1.0, 1e-5);
    // The exact volume is about 0.524, and the cylinder's below about 0.785. Flat facets only
    // approximate the round shapes, hence the fine tessellation and the loose tolerance.
    EXPECT_NEAR(SignedVolume(Primitives::Sphere(0.5f, 64, 32)), 4.0 / 3.0 * M_PI * 0.125, 0.01);
    EXPECT_NEAR(SignedVolume(Primitives::Cylinder(0.5f, 1, 64)), M_PI * 0.25, 0.01);

    // 4 by 3 cells need 5 by 4 vertices, one more than the cells each way, and two triangles per
    // cell.
    Mesh plane = Primitives::Plane(1, 1, 4, 3);
    EXPECT_EQ(plane.VertexCount(), 5u * 4u);
    EXPECT_EQ(plane.TriangleCount(), 4u * 3u * 2u);
    for (const Vec3& n : plane.normals) {
        EXPECT_EQ(n, Vec3::Up());
    }
    EXPECT_NEAR(plane.bounds.size().y, 0, 1e-6f);

    Mesh cone = Primitives::Cone();
    EXPECT_NEAR(cone.bounds.max().y, 0.5f, 1e-5f);
    EXPECT_NEAR(cone.bounds.min().y, -0.5f, 1e-5f);

    Mesh capsule = Primitives::Capsule();
    EXPECT_NEAR(capsule.bounds.size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(capsule.bounds.size().x, 0.5f, 1e-3f);

    Mesh star = Primitives::Star();
    EXPECT_NEAR(star.bounds.max().y, 0.5f, 1e-5f); // a point straight up
    EXPECT_NEAR(star.bounds.size().z, 0.2f, 1e-5f);

    Mesh coin = Primitives::Coin();
    EXPECT_NEAR(coin.bounds.size().z, 0.12f, 1e-5f);
    EXPECT_NEAR(coin.bounds.size().x, 1.0f, 1e-3f);
    // The rim stands out of the face: some front vertices are further forward than the face.
    int rim = 0;
    for (const Vec3& p : coin.positions) {
        // Front is towards negative z. The coin is 0.12 thick, so its outermost points lie near
        // -0.06, and the limit of -0.05 picks out the raised part.
        rim += p.z < -0.05f ? 1 : 0;
    }
    EXPECT_GT(rim, 0);
}

TEST(RenderMeshes, BuilderMakesSubMeshesAndAppendsPlacedMeshes) {
    MeshBuilder b;
    // Scaled to 2 x 1 x 4 and lifted by half its height, this box fills y from 0 to 1; the second
    // one sits on top, from 1 to 2.
    b.Append(Primitives::Box(), Mat4::TRS({0, 0.5f, 0}, Quat::Identity(), {2, 1, 4}));
    b.BeginSubMesh();
    // Mirrored: the winding must flip so the cabin stays outward.
    b.Append(Primitives::Box(), Mat4::TRS({0, 1.5f, 0}, Quat::Euler(0, 30, 0), {-1, 1, 1}), Color(1, 0, 0, 1));
    Mesh hull = b.Build("Hull");
    EXPECT_EQ(hull.Validate(), "");
    ASSERT_EQ(hull.SubMeshCount(), 2);
    EXPECT_EQ(hull.GetSubMesh(0).indexCount, 36u);
    EXPECT_EQ(hull.GetSubMesh(1).firstIndex, 36u);
    EXPECT_EQ(hull.GetSubMesh(1).indexCount, 36u);
    // Only the second box was given a colour, yet the finished mesh must have one for each vertex,
    // including those added before it.
    EXPECT_EQ(hull.colors.size(), hull.positions.size());
    // 2 x 1 x 4 plus a unit box. If the mirrored box kept its winding, its volume would be
    // subtracted and the sum would be 7.
    EXPECT_NEAR(SignedVolume(hull), 8.0 + 1.0, 1e-4);
    EXPECT_NEAR(hull.bounds.min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(hull.bounds.max().y, 2.0f, 1e-5f);
    for (size_t t = 0; t < hull.indices.size(); t += 3) {
        Vec3 a = hull.positions[hull.indices[t]], bb = hull.positions[hull.indices[t + 1]],
             c = hull.positions[hull.indices[t + 2]];
        EXPECT_GT(Vec3::Dot(Vec3::Cross(bb - a, c - a), hull.normals[hull.indices[t]]), 0);
    }
}

TEST(RenderMeshes, PrimitivesAndCodeMeshesAreRegisteredByName) {
    RegisterPrimitiveMeshes();
    for (const char* name : {"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Torus", "Star", "Coin"}) {
        auto m = AssetRegistry<Mesh>::Global().Find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->name, name);
        EXPECT_EQ(m->Validate(), "");
    }
    // Corners in the order origin, up, right give a cross product of (0, 0, -1), which agrees with
    // the normals passed in.
    MeshBuilder b;
    uint32_t v0 = b.AddVertex({0, 0, 0}, {0, 0, -1});
    uint32_t v1 = b.AddVertex({0, 1, 0}, {0, 0, -1});
    uint32_t v2 = b.AddVertex({1, 0, 0}, {0, 0, -1});
    b.AddTriangle(v0, v1, v2);
    auto tri = MeshLibrary::Register("TestTriangle", b.Build());
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(AssetRegistry<Mesh>::Global().Find("TestTriangle"), tri);
    EXPECT_EQ(tri->bounds.max(), Vec3(1, 1, 0));

    Mesh broken = Primitives::Box();
    // A box has 24 vertices, so 999 is out of range. Two valid indices follow to keep the count a
    // multiple of three, leaving the range as the only thing wrong.
    broken.indices.push_back(999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    TakeLoggedProblems();
    EXPECT_EQ(MeshLibrary::Register("Broken", broken), nullptr);
    EXPECT_FALSE(AssetRegistry<Mesh>::Global().Has("Broken"));
    auto problems = TakeLoggedProblems();
    // A rejected mesh logs exactly one problem, naming both the mesh and the offending index.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("Broken"), std::string::npos);
    EXPECT_NE(problems[0].text.find("999"), std::string::npos);
}

TEST(RenderMeshes, RecalculatedNormalsFollowTheWinding) {
    Mesh m = Primitives::Sphere();
    // Cleared so that the sphere's original normals can't satisfy the checks; RecalculateNormals
    // has to fill in one for each position.
    m.normals.clear();
    m.RecalculateNormals();
    ExpectSound(m, true);
    uint32_t before = m.version;
    m.MarkChanged();
    EXPECT_EQ(m.version, before + 1);
    Mesh copy = m;
    EXPECT_NE(copy.gpuToken.id(), m.gpuToken.id()) << "copies are cached on the GPU separately";
}

} // namespace
