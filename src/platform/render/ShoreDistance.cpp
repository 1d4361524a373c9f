/*
 * Bakes a grid over the x-z plane that holds each cell's distance to the nearest solid at the
 * water line. BakeShoreDistance has Describe turn each fixed collider into a footprint, marks the
 * cells whose centres lie inside one, and spreads distances outward from the coast cells.
 * DistanceAt then reads single cells, and FillTexture packs the grid into a texture. The baked map
 * keeps no link to the colliders, so it must be baked again after they move.
 */
#include "platform/render/ShoreDistance.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {

// A floor or a seabed this wide is not a shore.
constexpr float kWidestSolid = 4000;
// The water rises and falls by this much around its still level where solids are tested.
constexpr float kSwell = 0.3f;

// Starts inside out, so the first Grow sets all four sides and valid() is false until then.
struct Area {
    float loX = 1e30f, loZ = 1e30f, hiX = -1e30f, hiZ = -1e30f;
    void Grow(float x, float z) {
        loX = std::min(loX, x);
        loZ = std::min(loZ, z);
        hiX = std::max(hiX, x);
        hiZ = std::max(hiZ, z);
    }
    bool valid() const { return loX <= hiX && loZ <= hiZ; }
};

// Picks the largest scale factor whatever its sign, so a radius under a scale of (1, -2, 1)
// doubles.
float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vec3 CapsuleAxis(CapsuleDirection d) {
    return d == CapsuleDirection::X ? Vec3::Right() : d == CapsuleDirection::Z ? Vec3::Forward() : Vec3::Up();
}

// Projects p onto the line and clamps to the ends. A segment of zero length would divide by zero,
// so it is treated as the point a.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = Vec3::Dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).Magnitude();
}

// One solid where it meets the water: its extent on the plane and a test of points on it
// (several heights within the swell), or, for meshes, triangles clipped above the water.
struct Solid {
    Area area;
    // Set for boxes, spheres and capsules. It stays empty for meshes, where calling it would
    // throw, so the bake must check polygons first.
    std::function<bool(float x, float z)> contains;
    std::vector<std::vector<Vec3>> polygons; // meshes: convex pieces in xz (y unused)
};

// The point is inside when it lies on the same side of every edge, whichever way the polygon
// winds. A product of zero means it is on the edge's line and rules nothing out, so borders count
// as inside.
bool PointInConvex(const std::vector<Vec3>& poly, float x, float z) {
    float sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float c = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        if (c != 0) {
            if (sign != 0 && (c > 0) != (sign > 0)) {
                return false;
            }
            sign = c;
        }
    }
    return true;
}

// Fills s and returns whether the collider reaches the water. On false s may be partly filled,
// since a box grows its area before its height is tested, so the caller must discard it.
bool Describe(const Collider& collider, float level, Solid& s) {
    const Transform& t = collider.transform();
    const ColliderShape shape = collider.Shape();
    const float r = shape.radius * MaxAbs(t.lossyScale());
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        const Vec3 half = shape.size * 0.5f;
        float lo = 1e30f, hi = -1e30f;
        // The three bits of the counter choose the signs: corner 5 is +x, -y, +z. Going through
        // all eight in world space covers rotated boxes too.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = t.TransformPoint(shape.center + Vec3{corner & 1 ? half.x : -half.x,
                                                                corner & 2 ? half.y : -half.y,
                                                                corner & 4 ? half.z : -half.z});
            s.area.Grow(p.x, p.z);
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        // With the water at 0, a box whose top is at -0.2 still counts, and one whose top is at
        // -0.4 does not.
        if (hi < level - kSwell || lo > level + kSwell) {
            return false;
        }
        // Holds the transform by reference, so the collider's object must outlive the Solid.
        // Testing in local space lets the unscaled half extents serve under rotation and scale.
        s.contains = [&t, shape, half, level](float x, float z) {
            for (float dy : {0.0f, -kSwell, kSwell}) {
                const Vec3 l = t.InverseTransformPoint({x, level + dy, z}) - shape.center;
                if (std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z) {
                    return true;
                }
            }
            return false;
        };
        return true;
    }
    case ColliderShape::Kind::Sphere: {
        const Vec3 c = t.TransformPoint(shape.center);
        // The gap between the centre and the nearest height the swell reaches; zero when the
        // centre lies within the swell.
        const float dy = std::max(0.0f, std::fabs(c.y - level) - kSwell);
        if (dy >= r) {
            return false;
        }
        // Radius of the circle in which that height cuts the sphere: with r = 5 and the centre 3.3
        // above the water, dy is 3 and rr is 4.
        const float rr = std::sqrt(r * r - dy * dy);
        s.area.Grow(c.x - rr, c.z - rr);
        s.area.Grow(c.x + rr, c.z + rr);
        s.contains = [c, rr](float x, float z) { return (x - c.x) * (x - c.x) + (z - c.z) * (z - c.z) <= rr * rr; };
        return true;
    }
    case ColliderShape::Kind::Capsule: {
        // From the centre to the end of the inner axis, without the round cap: height 2 and radius
        // 0.5 give 0.5. A capsule shorter than its two caps becomes a sphere. The unscaled radius
        // is right here because TransformPoint applies the scale afterwards, while r already
        // includes it.
        const Vec3 reach = CapsuleAxis(shape.direction) * std::max(shape.height * 0.5f - shape.radius, 0.0f);
        const Vec3 a = t.TransformPoint(shape.center - reach), b = t.TransformPoint(shape.center + reach);
        if (std::min(a.y, b.y) - r > level + kSwell || std::max(a.y, b.y) + r < level - kSwell) {
            return false;
        }
        s.area.Grow(std::min(a.x, b.x) - r, std::min(a.z, b.z) - r);
        s.area.Grow(std::max(a.x, b.x) + r, std::max(a.z, b.z) + r);
        s.contains = [a, b, r, level](float x, float z) {
            for (float dy : {0.0f, -kSwell, kSwell}) {
                if (SegmentDistance({x, level + dy, z}, a, b) <= r) {
                    return true;
                }
            }
            return false;
        };
        return true;
    }
    case ColliderShape::Kind::Mesh: {
        const Mesh* mesh = shape.mesh.get();
        if (!mesh) {
            return false;
        }
        // Cuts at the lowest height of the swell. Whatever lies above is projected straight down,
        // with no upper limit.
        const float cut = level - kSwell;
        // The bound leaves out an incomplete triangle at the end of the index list.
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            Vec3 tri[3];
            bool bad = false;
            for (int k = 0; k < 3; ++k) {
                const uint32_t index = mesh->indices[i + k];
                // An index past the positions drops this triangle alone; the rest of the mesh
                // still counts.
                if (index >= mesh->positions.size()) {
                    bad = true;
                    break;
                }
                tri[k] = t.TransformPoint(mesh->positions[index]);
            }
            if (bad) {
                continue;
            }
            // The part of the triangle above the cut (Sutherland–Hodgman against one plane).
            std::vector<Vec3> poly;
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = tri[k], q = tri[(k + 1) % 3];
                const bool pIn = p.y >= cut, qIn = q.y >= cut;
                if (pIn) {
                    poly.push_back(p);
                }
                if (pIn != qIn) {
                    // Adds the point where the edge crosses the cut. One end is below it and the
                    // other is not, so the heights differ and the division is sound. With the cut
                    // at -0.3 and ends at 0.7 and -1.3, the factor is -1 / -2 = 0.5.
                    poly.push_back(p + (q - p) * ((cut - p.y) / (q.y - p.y)));
                }
            }
            if (poly.size() < 3) {
                continue;
            }
            for (const Vec3& p : poly) {
                s.area.Grow(p.x, p.z);
            }
            // A clipped triangle has three or four corners and stays convex when seen from above,
            // as PointInConvex requires.
            s.polygons.push_back(std::move(poly));
        }
        if (s.polygons.empty()) {
            return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace

float ShoreDistanceMap::DistanceAt(float x, float z) const {
    if (empty()) {
        return kMaxDistance;
    }
    // Floor and not a plain cast, which would round a point just outside the origin up into cell
    // 0. Points off the grid read as open water.
    const int i = static_cast<int>(std::floor((x - originX) / cellSize));
    const int j = static_cast<int>(std::floor((z - originZ) / cellSize));
    if (i < 0 || j < 0 || i >= width || j >= height) {
        return kMaxDistance;
    }
    return distance[static_cast<size_t>(j) * width + i];
}

void ShoreDistanceMap::FillTexture(Texture2D& texture) const {
    texture.width = width;
    texture.height = height;
    texture.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (size_t c = 0; c < distance.size(); ++c) {
        // Only the red channel carries the distance: 0 on land, 255 at kMaxDistance. The other
        // channels keep 255.
        const float e = std::clamp(distance[c] / kMaxDistance, 0.0f, 1.0f);
        texture.rgba[c * 4] = static_cast<uint8_t>(std::lround(e * 255));
    }
    texture.filterLinear = true;
    // With repeat on, a sample past one edge would pick up the shore of the opposite edge.
    texture.wrapRepeat = false;
    texture.mipmaps = false;
    ++texture.version;
}

ShoreDistanceMap BakeShoreDistance(const std::vector<Collider*>& colliders, float waterLevel) {
    ShoreDistanceMap map;
    std::vector<Solid> solids;
    Area all;
    for (Collider* c : colliders) {
        // A body with a Rigidbody on it or on a parent can move, and a fixed map could not follow
        // it.
        if (!c || c->isTrigger || !c->enabled() || c->gameObject().GetComponentInParent<Rigidbody>()) {
            continue;
        }
        Solid s;
        // Rejected before the shared area grows, since one huge floor would stretch the grid and
        // coarsen every cell.
        if (!Describe(*c, waterLevel, s) || !s.area.valid() || s.area.hiX - s.area.loX > kWidestSolid ||
            s.area.hiZ - s.area.loZ > kWidestSolid) {
            continue;
        }
        all.Grow(s.area.loX, s.area.loZ);
        all.Grow(s.area.hiX, s.area.hiZ);
        solids.push_back(std::move(s));
    }
    if (solids.empty()) {
        return map;
    }
    // Leaves room for distances to climb to the maximum before the grid ends, so they meet the
    // value DistanceAt gives outside.
    const float margin = ShoreDistanceMap::kMaxDistance + 2;
    const float spanX = all.hiX - all.loX + 2 * margin, spanZ = all.hiZ - all.loZ + 2 * margin;
    // Cells grow beyond the finest size only when the longer side would need more than kMaxCells
    // of them.
    map.cellSize = std::max(ShoreDistanceMap::kFinestCell,
                            std::max(spanX, spanZ) / static_cast<float>(ShoreDistanceMap::kMaxCells));
    map.width = std::min(ShoreDistanceMap::kMaxCells, static_cast<int>(std::ceil(spanX / map.cellSize)));
    map.height = std::min(ShoreDistanceMap::kMaxCells, static_cast<int>(std::ceil(spanZ / map.cellSize)));
    map.originX = all.loX - margin;
    map.originZ = all.loZ - margin;
    const size_t cells = static_cast<size_t>(map.width) * map.height;
    std::vector<uint8_t> land(cells, 0);

    const float cs = map.cellSize;
    // Gives the cells whose centres may lie between lo and hi. Centres sit at half cells, hence
    // the 0.5: with origin 0 and cells of 2, the range 5 to 9 gives cells 2 to 4, centred on 5, 7
    // and 9. Clamping keeps the indices inside land.
    auto cellRange = [&](float lo, float hi, float origin, int n, int& a, int& b) {
        a = std::max(0, static_cast<int>(std::floor((lo - origin) / cs - 0.5f)));
        b = std::min(n - 1, static_cast<int>(std::ceil((hi - origin) / cs - 0.5f)));
    };
    for (const Solid& s : solids) {
        if (!s.polygons.empty()) {
            for (const auto& poly : s.polygons) {
                Area a;
                for (const Vec3& p : poly) {
                    a.Grow(p.x, p.z);
                }
                int i0, i1, j0, j1;
                cellRange(a.loX, a.hiX, map.originX, map.width, i0, i1);
                cellRange(a.loZ, a.hiZ, map.originZ, map.height, j0, j1);
                for (int j = j0; j <= j1; ++j) {
                    for (int i = i0; i <= i1; ++i) {
                        const float x = map.originX + (i + 0.5f) * cs, z = map.originZ + (j + 0.5f) * cs;
                        // Only the centre is tested, so a piece that covers no cell centre marks
                        // nothing. Marks are only ever set, so overlapping solids may come in any
                        // order.
                        if (PointInConvex(poly, x, z)) {
                            land[static_cast<size_t>(j) * map.width + i] = 1;
                        }
                    }
                }
            }
            continue;
        }
        int i0, i1, j0, j1;
        cellRange(s.area.loX, s.area.hiX, map.originX, map.width, i0, i1);
        cellRange(s.area.loZ, s.area.hiZ, map.originZ, map.height, j0, j1);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                const float x = map.originX + (i + 0.5f) * cs, z = map.originZ + (j + 0.5f) * cs;
                if (s.contains(x, z)) {
                    land[static_cast<size_t>(j) * map.width + i] = 1;
                }
            }
        }
    }

    // From every land cell on a coast, the distance to the cells of water around it, less
    // half a cell: the coast runs between the centres.
    map.distance.assign(cells, ShoreDistanceMap::kMaxDistance);
    // One cell more than the distance needs, because half a cell is taken off below and a centre
    // slightly beyond kMaxDistance can still come in under it.
    const int reach = static_cast<int>(std::ceil(ShoreDistanceMap::kMaxDistance / cs)) + 1;
    // Outside the grid counts as water, so the neighbour tests below need no bounds checks of
    // their own.
    auto isLand = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < map.width && j < map.height && land[static_cast<size_t>(j) * map.width + i];
    };
    for (int j = 0; j < map.height; ++j) {
        for (int i = 0; i < map.width; ++i) {
            if (!isLand(i, j)) {
                continue;
            }
            map.distance[static_cast<size_t>(j) * map.width + i] = 0;
            // Only coast cells spread distances. The land cell nearest to any water has water on
            // at least one side, since otherwise a neighbour would be nearer, so skipping inland
            // cells saves work without changing the result.
            const bool coast = !isLand(i - 1, j) || !isLand(i + 1, j) || !isLand(i, j - 1) || !isLand(i, j + 1);
            if (!coast) {
                continue;
            }
            for (int dj = -reach; dj <= reach; ++dj) {
                const int y = j + dj;
                if (y < 0 || y >= map.height) {
                    continue;
                }
                for (int di = -reach; di <= reach; ++di) {
                    const int x = i + di;
                    if (x < 0 || x >= map.width) {
                        continue;
                    }
                    float& d = map.distance[static_cast<size_t>(y) * map.width + x];
                    // With cells of 2, an offset of 3 and 4 cells gives 5 * 2 - 1 = 9. The max
                    // keeps the coast cell's own value at 0 instead of minus half a cell.
                    const float here = std::max(0.0f, std::sqrt(static_cast<float>(di * di + dj * dj)) * cs - 0.5f * cs);
                    // Taking the minimum keeps the nearest coast, leaves land at 0 and caps far
                    // cells at the initial kMaxDistance.
                    d = std::min(d, here);
                }
            }
        }
    }
    return map;
}

} // namespace platform
