#include "platform/render/OceanRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {

float OceanGridLayout::HalfExtent(int level) const {
    return static_cast<float>(resolution / 2) * cellSize * std::ldexp(1.0f, std::max(level, 0));
}

float OceanGridLayout::SnapStep() const {
    int step = 1;
    while (step * 2 <= resolution / 8) {
        step *= 2;
    }
    return cellSize * static_cast<float>(step);
}

namespace {

// Grid points in units of the finest spacing; one vertex per point however many cells share it.
class GridVertices {
public:
    GridVertices(Mesh& mesh, float cellSize) : mesh_(mesh), cellSize_(cellSize) {}
    uint32_t At(int x, int z) {
        const int64_t key = (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
        auto [it, added] = index_.emplace(key, static_cast<uint32_t>(mesh_.positions.size()));
        if (added) {
            mesh_.positions.push_back({static_cast<float>(x) * cellSize_, 0, static_cast<float>(z) * cellSize_});
            mesh_.normals.push_back(Vec3::Up());
        }
        return it->second;
    }

private:
    Mesh& mesh_;
    float cellSize_;
    std::unordered_map<int64_t, uint32_t> index_;
};

struct GridPoint {
    int x, z;
};

} // namespace

Mesh BuildOceanGrid(const OceanGridLayout& layout, std::vector<uint32_t>* ringEnds) {
    Mesh mesh;
    if (ringEnds) {
        ringEnds->clear();
    }
    mesh.name = "OceanGrid";
    GridVertices vertices(mesh, layout.cellSize);
    const int half0 = layout.resolution / 2;
    for (int level = 0; level < layout.levels; ++level) {
        const int step = 1 << level;
        const int half = half0 * step;
        const int inner = level == 0 ? 0 : half / 2; // the square the finer rings cover
        for (int x0 = -half; x0 < half; x0 += step) {
            for (int z0 = -half; z0 < half; z0 += step) {
                if (level > 0 && x0 >= -inner && x0 + step <= inner && z0 >= -inner && z0 + step <= inner) {
                    continue;
                }
                // The cell's corners clockwise seen from above (+z, +x, -z, -x), with the middle
                // of any edge that lies on the finer ring's border, which has a vertex there.
                const GridPoint corners[4] = {{x0, z0}, {x0, z0 + step}, {x0 + step, z0 + step}, {x0 + step, z0}};
                GridPoint loop[5];
                int count = 0, middle = -1;
                for (int i = 0; i < 4; ++i) {
                    const GridPoint a = corners[i], b = corners[(i + 1) % 4];
                    loop[count++] = a;
                    const int mx = (a.x + b.x) / 2, mz = (a.z + b.z) / 2;
                    const bool onBorder = level > 0 && ((std::abs(mx) == inner && std::abs(mz) < inner) ||
                                                        (std::abs(mz) == inner && std::abs(mx) < inner));
                    if (onBorder) {
                        middle = count;
                        loop[count++] = {mx, mz};
                    }
                }
                uint32_t idx[5];
                for (int i = 0; i < count; ++i) {
                    idx[i] = vertices.At(loop[i].x, loop[i].z);
                }
                // A fan from the edge's middle when there is one, so no triangle is degenerate.
                const int apex = middle < 0 ? 0 : middle;
                for (int i = 1; i + 1 < count; ++i) {
                    mesh.indices.push_back(idx[apex]);
                    mesh.indices.push_back(idx[(apex + i) % count]);
                    mesh.indices.push_back(idx[(apex + i + 1) % count]);
                }
            }
        }
        if (ringEnds) {
            ringEnds->push_back(static_cast<uint32_t>(mesh.indices.size()));
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

OceanSectorOrder SortOceanGridBySector(const Mesh& grid, int sectors) {
    OceanSectorOrder order;
    order.sectors = std::max(sectors, 1);
    const size_t triangles = grid.indices.size() / 3;
    const float width = 6.2831853f / static_cast<float>(order.sectors);
    std::vector<int> sectorOf(triangles);
    std::vector<uint32_t> counts(order.sectors, 0);
    for (size_t t = 0; t < triangles; ++t) {
        Vec3 c;
        for (int k = 0; k < 3; ++k) {
            c += grid.positions[grid.indices[t * 3 + k]];
        }
        const int sector = static_cast<int>(std::floor((std::atan2(c.z, c.x) + 3.14159265f) / width));
        sectorOf[t] = ((sector % order.sectors) + order.sectors) % order.sectors;
        ++counts[sectorOf[t]];
    }
    std::vector<uint32_t> next(order.sectors);
    order.starts.assign(2 * order.sectors + 1, 0);
    for (int i = 0; i < 2 * order.sectors; ++i) {
        order.starts[i + 1] = order.starts[i] + 3 * counts[i % order.sectors];
    }
    const size_t half = grid.indices.size();
    order.indices.resize(2 * half);
    for (int i = 0; i < order.sectors; ++i) {
        next[i] = order.starts[i];
    }
    for (size_t t = 0; t < triangles; ++t) {
        uint32_t& at = next[sectorOf[t]];
        for (int k = 0; k < 3; ++k) {
            order.indices[at + k] = order.indices[half + at + k] = grid.indices[t * 3 + k];
        }
        at += 3;
    }
    return order;
}

void OceanRenderer::Reflect(Registrar<OceanRenderer>& r) {
    r.Field<&OceanRenderer::seaMaterial>("material")
        .Field<&OceanRenderer::ocean>("ocean")
        .Field<&OceanRenderer::cellSize>("cellSize")
        .Field<&OceanRenderer::resolution>("resolution")
        .Field<&OceanRenderer::maxDistance>("maxDistance")
        .Field<&OceanRenderer::debugView>("debugView");
}

Ocean* OceanRenderer::TargetOcean() const {
    if (Ocean* o = ocean.get()) {
        return o;
    }
    if (Ocean* o = GetComponent<Ocean>()) {
        return o;
    }
    return Ocean::Active();
}

OceanGridLayout OceanRenderer::WantedLayout() const {
    OceanGridLayout l;
    l.cellSize = std::isfinite(cellSize) ? std::clamp(cellSize, 0.05f, 100.0f) : 0.5f;
    l.resolution = std::clamp((std::max(resolution, 8) + 7) / 8 * 8, 8, 256);
    float reach = 0;
    const int layer = gameObject().layer();
    for (const Camera* c : Camera::allCameras()) {
        if (c->DrawsLayer(layer)) {
            reach = std::max(reach, c->farClipPlane);
        }
    }
    if (reach <= 0) {
        reach = built_ ? layout_.Reach() : 1000.0f;
    }
    if (maxDistance > 0) {
        reach = std::min(reach, maxDistance);
    }
    l.levels = 1;
    while (l.levels < 16 && l.HalfExtent(l.levels - 1) < reach) {
        ++l.levels;
    }
    return l;
}

void OceanRenderer::Refresh() {
    if (materials.size() != 1 || !(materials[0] == seaMaterial)) {
        materials.resize(1);
        SetSharedMaterial(seaMaterial, 0);
    }
    const OceanGridLayout wanted = WantedLayout();
    if (!built_ || !(wanted == layout_) || !mesh) {
        layout_ = wanted;
        auto grid = std::make_shared<Mesh>(BuildOceanGrid(layout_, &ringEnds_));
        sectorOrder_ = SortOceanGridBySector(*grid, 32);
        mesh = AssetRef<Mesh>(grid->name, grid);
        built_ = true;
    }
    // The plan culls by these bounds; drawn, the grid is under every camera, so they span
    // any place a camera may be, and the height the crests can reach.
    float amplitude = 0;
    if (const Ocean* o = TargetOcean()) {
        for (int i = 0; i < o->waves.count && i < WaveSet::kMaxWaves; ++i) {
            amplitude += std::fabs(o->waves.waves[i].amplitude);
        }
        amplitude *= std::isfinite(o->waveScale) ? std::max(o->waveScale, 1.0f) : 1.0f;
    }
    mesh->bounds = Bounds({0, 0, 0}, {2e6f, 4 * amplitude + 2, 2e6f});
}

void OceanRenderer::OnEnable() { Refresh(); }

void OceanRenderer::LateUpdate() { Refresh(); }

void OceanRenderer::CopyInternals(const Component& original, const CloneMap& map) {
    MeshRenderer::CopyInternals(original, map);
    built_ = false; // a copy builds its own grid: two oceans never share a batch
    mesh = AssetRef<Mesh>();
}

Vec3 OceanRenderer::GridOrigin(Vec3 cameraPosition) const {
    const double step = layout_.SnapStep();
    return {static_cast<float>(std::round(cameraPosition.x / step) * step), 0,
            static_cast<float>(std::round(cameraPosition.z / step) * step)};
}

namespace {

// Where on the water (offsets from `origin`) a camera seeing what `viewProjection` shows can
// see water lying between heights lo and hi: the corners of the part of its view volume in
// that layer, whose outline, seen from above, is the hull of these points. None when it sees
// none of the layer.
std::vector<Vec2> WaterInView(const Mat4& viewProjection, Vec3 origin, float lo, float hi) {
    const Mat4 inverse = viewProjection.Inverse();
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = inverse.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    }
    std::vector<Vec2> points;
    auto add = [&](Vec3 p) { points.push_back({p.x - origin.x, p.z - origin.z}); };
    for (int i = 0; i < 8; ++i) {
        if (corners[i].y >= lo && corners[i].y <= hi) {
            add(corners[i]);
        }
        for (int bit : {1, 2, 4}) {
            if (i & bit) {
                continue;
            }
            const Vec3 a = corners[i], b = corners[i | bit];
            for (float y : {lo, hi}) {
                if ((a.y - y) * (b.y - y) < 0) {
                    add(a + (b - a) * ((y - a.y) / (b.y - a.y)));
                }
            }
        }
    }
    return points;
}

float DistanceToSegment(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len2 = d.SqrMagnitude();
    const float t = len2 > 0 ? std::clamp(-Vec2::Dot(a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return (a + d * t).Magnitude();
}

// The run of fans [first, first + count) that holds every triangle with a point in the hull
// of `points`, or false when that is all of them (the view surrounds the centre). A triangle
// is filed by the direction of its middle, which is off the direction of any of its points by
// at most asin(its size / their distance): a cell's size over its distance from the centre
// is at most 2√2 × cellSize / the fine square's half side, and the fine cells are near.
bool SectorRun(const std::vector<Vec2>& points, int sectors, float cellSize, float fineHalfSide, int& first,
               int& count) {
    constexpr float kPi = 3.14159265f;
    float nearest = 1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i; j < points.size(); ++j) {
            nearest = std::min(nearest, DistanceToSegment(points[i], points[j]));
        }
    }
    if (points.empty() || nearest < 1e-3f) {
        return false;
    }
    std::vector<float> angles;
    for (Vec2 p : points) {
        angles.push_back(std::atan2(p.y, p.x));
    }
    std::sort(angles.begin(), angles.end());
    float gap = angles.front() + 2 * kPi - angles.back(), start = angles.front();
    for (size_t i = 1; i < angles.size(); ++i) {
        if (angles[i] - angles[i - 1] > gap) {
            gap = angles[i] - angles[i - 1];
            start = angles[i];
        }
    }
    if (gap <= kPi) {
        return false; // the centre is inside
    }
    const float spread = std::max(3.2f * cellSize / fineHalfSide, 1.1f * cellSize / nearest);
    const float margin = spread >= 1 ? kPi / 2 : std::asin(spread) + 1e-3f;
    const float width = 2 * kPi / static_cast<float>(sectors);
    const float lo = start - margin, hi = start + (2 * kPi - gap) + margin;
    const int a = static_cast<int>(std::floor((lo + kPi) / width));
    const int b = static_cast<int>(std::floor((hi + kPi) / width));
    count = b - a + 1;
    first = ((a % sectors) + sectors) % sectors;
    return count < sectors;
}

} // namespace

OceanDrawParams OceanRenderer::DrawParamsFor(Vec3 cameraPosition, const Mat4& viewProjection) const {
    OceanDrawParams p;
    p.origin = GridOrigin(cameraPosition);
    p.cellSize = layout_.cellSize;
    p.lodSlope = layout_.LodSlope();
    if (const Ocean* o = TargetOcean()) {
        const OceanSurface s = o->Surface();
        p.waves = *s.waves;
        p.origin.y = s.level;
        p.time = s.time;
        p.scale = s.scale;
    } else {
        p.waves.count = 0;
        p.origin.y = transform().position().y;
    }
    for (int i = 0; i < p.waves.count && i < WaveSet::kMaxWaves; ++i) {
        p.maxWaveHeight += std::fabs(p.waves.waves[i].amplitude);
    }
    p.maxWaveHeight *= p.scale;

    // The rings out to the farthest water in view (a camera looking down from above needs the
    // few fine ones), or the fans in front of a camera looking out to the horizon.
    const float margin = p.maxWaveHeight + 0.5f;
    const std::vector<Vec2> view = WaterInView(viewProjection, p.origin, p.origin.y - margin, p.origin.y + margin);
    float reach = 0;
    for (Vec2 v : view) {
        reach = std::max({reach, std::fabs(v.x), std::fabs(v.y)});
    }
    size_t rings = 1;
    while (rings < ringEnds_.size() && layout_.HalfExtent(static_cast<int>(rings) - 1) < reach) {
        ++rings;
    }
    p.indexCount = ringEnds_.empty() ? 0 : ringEnds_[std::min(rings, ringEnds_.size()) - 1];
    int first = 0, count = 0;
    const OceanSectorOrder& fans = sectorOrder_;
    if (fans.sectors > 0 &&
        SectorRun(view, fans.sectors, layout_.cellSize, layout_.HalfExtent(0), first, count)) {
        const uint32_t begin = fans.starts[first], end = fans.starts[first + count];
        if (end - begin < p.indexCount) {
            p.bySector = true;
            p.firstIndex = begin;
            p.indexCount = end - begin;
        }
    }
    return p;
}

float OceanRenderer::DecodeDebugHeight(uint8_t red, uint8_t green) {
    const float e = (static_cast<float>(red) + static_cast<float>(green) / 255.0f) / 255.0f;
    return (e - 0.5f) * 2.0f * kDebugHeightRange;
}

} // namespace platform
