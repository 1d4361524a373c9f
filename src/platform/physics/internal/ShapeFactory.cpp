/*
 * Turns a collider description and its object's scale into a Bullet shape with an offset, an
 * estimated volume and, for triangle surfaces, the buffers the shape reads. BuildShape first
 * replaces a non-finite scale or centre, then sizes boxes, spheres and capsules through Length and
 * passes meshes to BuildMesh. That picks a convex hull, a triangle tree or an empty shape,
 * depending on the mesh data and on whether the collider is convex or on a moving body. The parts
 * of the result must be kept together, because a triangle tree points into its buffers.
 */
#include "platform/physics/internal/ShapeFactory.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/Mesh.h"

namespace platform::physics_internal {
namespace {

// Applied to full sizes and radii, not half extents: a box side of 0 becomes 0.001, which gives a
// half extent of 0.0005.
constexpr float kMinExtent = 1e-3f;
constexpr float kDefaultMargin = 0.04f;

// A length that Bullet can use: positive and finite, else the smallest one, logged.
float Length(float v, const char* what, const std::string& who) {
    if (std::isfinite(v) && v >= kMinExtent) {
        return v;
    }
    LogWarning(who + ": collider " + what + " " + std::to_string(v) + " is not a usable size; using " +
               std::to_string(kMinExtent));
    return kMinExtent;
}

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Volume of a closed mesh by the divergence theorem; 0 when the mesh is open or inside out.
float ClosedMeshVolume(const std::vector<btScalar>& v, const std::vector<int>& idx) {
    double sum = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const btScalar* a = &v[3 * idx[t]];
        const btScalar* b = &v[3 * idx[t + 1]];
        const btScalar* c = &v[3 * idx[t + 2]];
        // Six times the signed volume of the tetrahedron from the origin to this triangle. A
        // closed unit cube sums to 6 in magnitude and so yields 1; doubles lose less when large
        // terms of opposite sign cancel.
        sum += a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
               a[1] * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
               a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return static_cast<float>(std::fabs(sum) / 6.0);
}

void BuildMesh(BuiltShape& out, const ColliderShape& s, Vec3 scale, bool onBody, const std::string& who) {
    const Mesh* mesh = s.mesh.get();
    if (!mesh || mesh->positions.empty()) {
        LogWarning(who + ": mesh collider has no mesh; it collides with nothing");
        out.shape = std::make_unique<btEmptyShape>();
        return;
    }
    out.vertices.reserve(mesh->positions.size() * 3);
    for (Vec3 p : mesh->positions) {
        Vec3 q = Vec3::Scale(p, scale);
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
            // The vertex is moved, not removed, so that the indices of later vertices still match.
            q = Vec3::Zero();
        }
        out.vertices.insert(out.vertices.end(), {q.x, q.y, q.z});
    }
    const auto vertexCount = static_cast<uint32_t>(mesh->positions.size());
    size_t dropped = 0;
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        // An index past the list would make ClosedMeshVolume and Bullet read outside the vertex
        // array.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            ++dropped;
            continue;
        }
        out.indices.insert(out.indices.end(), {int(a), int(b), int(c)});
    }
    if (dropped || mesh->indices.size() % 3 != 0) {
        LogWarning(who + ": mesh collider dropped " + std::to_string(dropped) +
                   " triangles with indices past the vertex list" +
                   (mesh->indices.size() % 3 ? " and a trailing partial triangle" : ""));
    }
    const bool convex = s.convex || onBody;
    if (onBody && !s.convex) {
        LogWarning(who +
                   ": a moving body cannot use an exact triangle surface; using the mesh's convex hull");
    }
    if (convex) {
        // The hull copies the points, which is why the buffers can be emptied below.
        auto hull = std::make_unique<btConvexHullShape>(out.vertices.data(), static_cast<int>(vertexCount),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        btVector3 lo, hi;
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        float volume = ClosedMeshVolume(out.vertices, out.indices);
        // With no triangles, or with a flat mesh, the sum is 0 and half the bounding box stands
        // in: bounds of 2 x 2 x 2 give 4.
        out.volume = volume > 0 ? volume : 0.5f * e.x() * e.y() * e.z();
        out.shape = std::move(hull);
        out.vertices.clear();
        out.indices.clear();
        return;
    }
    if (out.indices.empty()) {
        LogWarning(who + ": mesh collider has no usable triangles; it collides with nothing");
        out.shape = std::make_unique<btEmptyShape>();
        return;
    }
    // The interface and the tree hold raw pointers, not copies. Moving a BuiltShape leaves the
    // vectors' heap buffers in place, so the pointers stay valid, but the vectors must not be
    // resized or freed while the shape lives. The volume stays 0 on this path.
    out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true);
}

} // namespace

BuiltShape BuildShape(const ColliderShape& s, Vec3 lossyScale, bool onBody, const std::string& who) {
    BuiltShape out;
    Vec3 scale = lossyScale;
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z)) {
        LogWarning(who + ": object scale is not finite; the collider uses scale 1");
        scale = Vec3::One();
    }
    const Vec3 a = Abs(scale);
    // The centre takes the signed scale, while sizes take the absolute one: with an x scale of -2,
    // a centre at 1 moves to -2 and a size of 1 becomes 2.
    Vec3 offset = Vec3::Scale(s.center, scale);
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) {
        LogWarning(who + ": collider center is not finite; using the object's origin");
        offset = Vec3::Zero();
    }
    out.offset = btVector3(offset.x, offset.y, offset.z);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 half{Length(s.size.x * a.x, "size x", who) * 0.5f, Length(s.size.y * a.y, "size y", who) * 0.5f,
                  Length(s.size.z * a.z, "size z", who) * 0.5f};
        auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        // Bullet keeps the margin inside the box; thin boards need a thinner one.
        box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
        out.volume = 8 * half.x * half.y * half.z;
        out.shape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Sphere: {
        // A sphere cannot stretch along one axis, so the largest scale decides and the shape
        // covers the object in the others.
        float r = Length(s.radius * std::max({a.x, a.y, a.z}), "radius", who);
        out.shape = std::make_unique<btSphereShape>(r);
        out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        float along, across;
        switch (s.direction) {
        case CapsuleDirection::X:
            along = a.x, across = std::max(a.y, a.z);
            break;
        case CapsuleDirection::Z:
            along = a.z, across = std::max(a.x, a.y);
            break;
        default:
            along = a.y, across = std::max(a.x, a.z);
            break;
        }
        float r = Length(s.radius * across, "radius", who);
        float h = s.height * along;
        if (!std::isfinite(h)) {
            LogWarning(who + ": capsule height is not finite; using a sphere");
            h = 0;
        }
        // Bullet's capsule height leaves out the two round caps. Height 2 with radius 0.5 gives a
        // cylinder of 1; height 0.8 with the same radius would give -0.2, so it is held at 0 and
        // the capsule becomes a sphere.
        float cylinder = std::max(0.0f, h - 2 * r);
        switch (s.direction) {
        case CapsuleDirection::X:
            out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            break;
        case CapsuleDirection::Z:
            out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        default:
            out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        out.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderShape::Kind::Mesh:
        BuildMesh(out, s, scale, onBody, who);
        break;
    }
    return out;
}

} // namespace platform::physics_internal
