#include "platform/render/OceanRenderer.h"

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererSettings.h"
#include "platform/scene/Objects.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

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
            mesh_.positions.push_back(
                {static_cast<float>(x) * cellSize_, 0, static_cast<float>(z) * cellSize_});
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

Mesh BuildOceanGrid(const OceanGridLayout& layout, std::vector<uint32_t>* ringEnds,
                    std::vector<OceanGridSector>* sectors) {
    Mesh mesh;
    if (ringEnds) {
        ringEnds->clear();
    }
    if (sectors) {
        sectors->clear();
    }
    mesh.name = "OceanGrid";
    GridVertices vertices(mesh, layout.cellSize);
    const int half0 = layout.resolution / 2;
    for (int level = 0; level < layout.levels; ++level) {
        const int step = 1 << level;
        const int half = half0 * step;
        const int inner = level == 0 ? 0 : half / 2; // the square the finer rings cover
        std::vector<uint32_t> wedge[kOceanSectors];
        OceanGridSector box[kOceanSectors];
        bool boxed[kOceanSectors] = {};
        for (int x0 = -half; x0 < half; x0 += step) {
            for (int z0 = -half; z0 < half; z0 += step) {
                if (level > 0 && x0 >= -inner && x0 + step <= inner && z0 >= -inner && z0 + step <= inner) {
                    continue;
                }
                // The cell's corners clockwise seen from above (+z, +x, -z, -x), with the middle
                // of any edge that lies on the finer ring's border, which has a vertex there.
                const GridPoint corners[4] = {
                    {x0, z0}, {x0, z0 + step}, {x0 + step, z0 + step}, {x0 + step, z0}};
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
                const float cx = static_cast<float>(x0) + 0.5f * static_cast<float>(step);
                const float cz = static_cast<float>(z0) + 0.5f * static_cast<float>(step);
                const int s = std::clamp(static_cast<int>((std::atan2(cx, cz) + 3.14159265f) /
                                                          6.2831853f * kOceanSectors),
                                         0, kOceanSectors - 1);
                // A fan from the edge's middle when there is one, so no triangle is degenerate.
                const int apex = middle < 0 ? 0 : middle;
                for (int i = 1; i + 1 < count; ++i) {
                    wedge[s].push_back(idx[apex]);
                    wedge[s].push_back(idx[(apex + i) % count]);
                    wedge[s].push_back(idx[(apex + i + 1) % count]);
                }
                const float lo = layout.cellSize, x = lo * x0, z = lo * z0, e = lo * step;
                OceanGridSector& b = box[s];
                b.minX = boxed[s] ? std::min(b.minX, x) : x;
                b.maxX = boxed[s] ? std::max(b.maxX, x + e) : x + e;
                b.minZ = boxed[s] ? std::min(b.minZ, z) : z;
                b.maxZ = boxed[s] ? std::max(b.maxZ, z + e) : z + e;
                boxed[s] = true;
            }
        }
        for (int s = 0; s < kOceanSectors; ++s) {
            mesh.indices.insert(mesh.indices.end(), wedge[s].begin(), wedge[s].end());
            box[s].end = static_cast<uint32_t>(mesh.indices.size());
            if (sectors) {
                sectors->push_back(box[s]);
            }
        }
        if (ringEnds) {
            ringEnds->push_back(static_cast<uint32_t>(mesh.indices.size()));
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

void OceanRenderer::Reflect(Registrar<OceanRenderer>& r) {
    r.Field<&OceanRenderer::seaMaterial>("material")
        .Field<&OceanRenderer::ocean>("ocean")
        .Field<&OceanRenderer::cellSize>("cellSize")
        .Field<&OceanRenderer::resolution>("resolution")
        .Within(8, 256)
        .Field<&OceanRenderer::maxDistance>("maxDistance")
        .Field<&OceanRenderer::debugView>("debugView")
        .Field<&OceanRenderer::seaDetail>("seaDetail")
        .Field<&OceanRenderer::shoreFoam>("shoreFoam")
        .Method<&OceanRenderer::BakeShore>("BakeShore");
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
    const int cells = SeaDetail() == 0 ? resolution / 2 : SeaDetail() == 2 ? resolution * 2 : resolution;
    l.resolution = std::clamp((std::max(cells, 8) + 7) / 8 * 8, 8, 256);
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
        auto grid = std::make_shared<Mesh>(BuildOceanGrid(layout_, &ringEnds_, &sectors_));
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

void OceanRenderer::OnEnable() {
    Refresh();
}

void OceanRenderer::LateUpdate() {
    Refresh();
    if (!shoreBaked_ && shoreFoam) {
        BakeShore();
    }
}

// The scene's detail, lowered to the coarsest on a device set to low quality.
int OceanRenderer::SeaDetail() const {
    return RendererSettings::Active().seaDetail < 1 ? 0 : std::clamp(seaDetail, 0, 2);
}

void OceanRenderer::BakeShore() {
    shoreBaked_ = true;
    const Ocean* o = TargetOcean();
    const float level = o ? o->Surface().level : transform().position().y;
    shoreMap_ = BakeShoreDistance(FindObjectsOfType<Collider>(), level);
    if (!shoreMap_.empty()) {
        shoreMap_.FillTexture(shoreTexture_);
    }
}

void OceanRenderer::CopyInternals(const Component& original, const CloneMap& map) {
    MeshRenderer::CopyInternals(original, map);
    built_ = false; // a copy builds its own grid: two oceans never share a batch
    shoreBaked_ = false;
    shoreMap_ = {};
    mesh = AssetRef<Mesh>();
}

Vec3 OceanRenderer::GridOrigin(Vec3 cameraPosition) const {
    const double step = layout_.SnapStep();
    return {static_cast<float>(std::round(cameraPosition.x / step) * step), 0,
            static_cast<float>(std::round(cameraPosition.z / step) * step)};
}

namespace {

// How far from `origin`, in the square measure of the rings, a camera seeing what
// `viewProjection` shows can see water lying between heights lo and hi: the farthest corner
// of the part of its view volume in that layer (-1 when it sees none of it).
float VisibleReach(const Mat4& viewProjection, Vec3 origin, float lo, float hi) {
    const Mat4 inverse = viewProjection.Inverse();
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] =
            inverse.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    }
    float reach = -1;
    auto consider = [&](Vec3 p) {
        reach = std::max({reach, std::fabs(p.x - origin.x), std::fabs(p.z - origin.z)});
    };
    for (int i = 0; i < 8; ++i) {
        if (corners[i].y >= lo && corners[i].y <= hi) {
            consider(corners[i]);
        }
        for (int bit : {1, 2, 4}) {
            if (i & bit) {
                continue;
            }
            const Vec3 a = corners[i], b = corners[i | bit];
            for (float y : {lo, hi}) {
                if ((a.y - y) * (b.y - y) < 0) {
                    consider(a + (b - a) * ((y - a.y) / (b.y - a.y)));
                }
            }
        }
    }
    return reach;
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
    p.waves.count = std::clamp(p.waves.count, 0, WaveSet::kMaxWaves);
    for (int i = 0; i < p.waves.count; ++i) {
        p.maxWaveHeight += std::fabs(p.waves.waves[i].amplitude);
    }
    p.maxWaveHeight *= p.scale;
    // Longest first (the order of a sum does not change it), so that the waves a ring's
    // vertices carry are the first ones.
    auto shortness = [](const Wave& w) { return w.amplitude == 0 ? 0.0f : std::fabs(w.k); };
    std::stable_sort(p.waves.waves, p.waves.waves + p.waves.count,
                     [&](const Wave& a, const Wave& b) { return shortness(a) < shortness(b); });

    // Only the rings out to the farthest water in view: a camera looking down on the water
    // from above needs the few fine ones, one looking at the horizon all of them.
    const float margin = p.maxWaveHeight + 0.5f;
    const float reach = VisibleReach(viewProjection, p.origin, p.origin.y - margin, p.origin.y + margin);
    size_t rings = 1;
    while (rings < ringEnds_.size() && layout_.HalfExtent(static_cast<int>(rings) - 1) < reach) {
        ++rings;
    }
    p.indexCount = ringEnds_.empty() ? 0 : ringEnds_[std::min(rings, ringEnds_.size()) - 1];

    // Of those rings, the wedges in view: a camera looking out over the water sees about a
    // third of the grid around it.
    const Mat4& m = viewProjection;
    float planes[6][4];
    for (int i = 0; i < 3; ++i) {
        for (int sign = 0; sign < 2; ++sign) {
            float* pl = planes[i * 2 + sign];
            for (int c = 0; c < 4; ++c) {
                const float row = m.m[c * 4 + i], w = m.m[c * 4 + 3];
                pl[c] = sign ? w - row : w + row;
            }
        }
    }
    auto visible = [&](const OceanGridSector& b) {
        for (const float* pl : planes) {
            bool anyInside = false;
            for (int corner = 0; corner < 8 && !anyInside; ++corner) {
                const float x = p.origin.x + (corner & 1 ? b.maxX : b.minX);
                const float y = p.origin.y + (corner & 2 ? margin : -margin);
                const float z = p.origin.z + (corner & 4 ? b.maxZ : b.minZ);
                anyInside = pl[0] * x + pl[1] * y + pl[2] * z + pl[3] >= 0;
            }
            if (!anyInside) {
                return false;
            }
        }
        return true;
    };
    uint32_t sectorStart = 0;
    for (size_t i = 0; i < sectors_.size() && sectorStart < p.indexCount; ++i) {
        const OceanGridSector& b = sectors_[i];
        if (b.end > sectorStart && visible(b)) {
            OceanDrawParams::Range* last = p.rangeCount > 0 ? &p.ranges[p.rangeCount - 1] : nullptr;
            if (last && last->firstIndex + last->indexCount == sectorStart) {
                last->indexCount = b.end - last->firstIndex;
            } else if (p.rangeCount < static_cast<int>(std::size(p.ranges))) {
                p.ranges[p.rangeCount++] = {sectorStart, b.end - sectorStart};
            }
        }
        sectorStart = std::max(sectorStart, b.end);
    }

    // Near the camera the cells are short against the waves, so the normal between vertices
    // is the water's and the pixels need not work it out again; farther out, against the
    // longer waves only.
    const float shoreCell = shoreMap_.empty() ? 1.0f : shoreMap_.cellSize;
    uint32_t start = 0;
    for (size_t ring = 0; ring < ringEnds_.size(); ++ring) {
        const uint32_t end = std::min(ringEnds_[ring], p.indexCount);
        if (end <= start) {
            break;
        }
        const float cell = layout_.cellSize * std::ldexp(1.0f, static_cast<int>(ring));
        int carried = 0;
        while (carried < p.waves.count && shortness(p.waves.waves[carried]) * cell <= kMaxSmoothStep) {
            ++carried;
        }
        const bool nearShore = carried == p.waves.count && cell <= shoreCell * 1.01f;
        OceanDrawParams::Part* last = p.partCount > 0 ? &p.parts[p.partCount - 1] : nullptr;
        if (last && last->vertexWaves == carried && last->nearShore == nearShore) {
            last->indexCount = end - last->firstIndex;
        } else if (p.partCount < static_cast<int>(std::size(p.parts))) {
            p.parts[p.partCount++] = {start, end - start, carried, nearShore};
        } else {
            last->indexCount = end - last->firstIndex; // past the last run: shaded as it is
        }
        start = end;
    }
    return p;
}

float OceanRenderer::DecodeDebugHeight(uint8_t red, uint8_t green) {
    const float e = (static_cast<float>(red) + static_cast<float>(green) / 255.0f) / 255.0f;
    return (e - 0.5f) * 2.0f * kDebugHeightRange;
}

} // namespace platform
