// Draws an Ocean (water/Ocean.h) as the same surface the buoyancy floats things on: a grid
// that each camera drawing it centres under itself, displaced in the vertex shader by the sum
// of sines of Waves.h with the ocean's WaveSet, WaveTime() and waveScale of this frame.
//
//   {"type": "Ocean", "waveScale": 1},
//   {"type": "OceanRenderer", "material": "Sea", "cellSize": 0.5, "resolution": 64}
//
// The grid is square rings around a fine centre, each ring twice as coarse as the one inside
// it, until the farthest far plane of the cameras that draw the object's layer (or
// maxDistance); each camera draws the rings out to the farthest water it can see. The centre
// moves in whole steps of a lattice, so the vertices stay at fixed points of the water and
// the waves do not slide through the mesh as the camera moves. Far rings leave out the waves
// too short for their spacing (and pixels those shorter than a few pixels), so the distance
// does not shimmer; near the camera (14 m with the default grid) every wave is kept and the
// drawn height is WaveHeight's to a few millimetres.
//
// Shading the water is most of what the sea costs, and a software rasteriser pays it per
// pixel: the rings whose cells are short against every wave (out to 32 m with the default
// grid and waves) take their normal, the lamps' light, the shore's distance and the sky's
// reflection from the vertices; farther rings take the slope of the waves long against their
// cells from the vertices and work out only the shorter ones per pixel.
// Each ring goes round the camera in kOceanSectors wedges, and a camera draws only those in its
// view (OceanDrawParams::ranges): the vertices are shaded on one thread.
//
// It is a MeshRenderer whose mesh is that grid, so culling masks, the frame plan and the draw
// call count (one per camera drawing it, also with the NullRenderer) are those of any mesh;
// the GL backend draws its batches with the ocean shader. The object's rotation and scale are
// ignored: the water is level. Material: "_Color" the deep water, "_ShallowColor" the crests,
// "_Specular" the sun's glitter, "_Foam" how white the crests of a storm and the shores get
// (0 none, 1 default); the sky (RenderSettings) is what the water reflects.
//
// When it first updates it bakes the distance to the static solids cutting the water
// (ShoreDistance.h) for the foam along shores, rocks and quays; BakeShore() bakes again
// after the solids have moved. seaDetail picks the grid's density and the shading's cost
// (0: half the cells, no cloud or noise work per pixel; 2: twice the cells).
#pragma once

#include "platform/assets/Assets.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Registrar.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShoreDistance.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RefTraits.h"
#include "platform/water/Ocean.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Height: the colour encodes the drawn height (tests; DecodeDebugHeight reads it back).
enum class OceanDebugView { None, Height };

template <> struct EnumNames<OceanDebugView> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"None", "Height"};
        return names;
    }
};

// Which grid was built: the finest spacing, cells across each ring, rings (levels).
struct OceanGridLayout {
    float cellSize = 0.5f;
    int resolution = 64;
    int levels = 1;

    float HalfExtent(int level) const; // of the square reached by rings 0 … level, m
    float Reach() const { return HalfExtent(levels - 1); }
    // The step the grid's centre moves by: a ring spacing that divides the spacings of the
    // rings near the camera, and small against the fine centre.
    float SnapStep() const;
    // 1 / the distance (square, from the centre) where the spacing begins to double.
    float LodSlope() const { return 1.0f / HalfExtent(0); }
    bool operator==(const OceanGridLayout&) const = default;
};

// One of the kOceanSectors wedges of a ring, around the centre: where its indices end, and
// the square offsets (m) its cells lie within.
struct OceanGridSector {
    uint32_t end = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};
inline constexpr int kOceanSectors = 8;

// The rings, vertices at their offsets from the grid's centre on the water plane (y = 0),
// wound clockwise seen from above; ring edges are stitched, so the surface has no cracks.
// The triangles go ring by ring from the centre, so the first rings are a prefix of the
// indices; `ringEnds` (if given) gets the index count at the end of each ring. Within a ring
// they go wedge by wedge round the centre (`sectors`, kOceanSectors per ring, if given), so
// a camera can leave out the wedges behind it.
Mesh BuildOceanGrid(const OceanGridLayout& layout, std::vector<uint32_t>* ringEnds = nullptr,
                    std::vector<OceanGridSector>* sectors = nullptr);

// What one camera's draw of the ocean needs, taken once per pass.
struct OceanDrawParams {
    Vec3 origin;             // x, z: the grid's centre, a lattice point near the camera; y: the still level
    uint32_t indexCount = 0; // the grid's first indices: its rings out to the farthest water in view
    WaveSet waves;           // count 0 without an ocean: flat water; longest first
    float time = 0, scale = 1;
    float cellSize = 0.5f, lodSlope = 0;
    float maxWaveHeight = 0; // the sum of the amplitudes times the scale: the highest crest
    // Those indices in runs of rings shaded alike, from the centre out: the first
    // `vertexWaves` waves are short-stepped enough across the run's cells (kMaxSmoothStep) that
    // the slope between the vertices is theirs; the pixels work out only the rest. `nearShore`:
    // the cells are no coarser than the shore map's, so the vertices read it too.
    struct Part {
        uint32_t firstIndex = 0, indexCount = 0;
        int vertexWaves = 0;
        bool nearShore = false;
    };
    Part parts[16];
    int partCount = 0;
    // The index ranges of the wedges of those rings that the camera can see, in order, joined
    // where they meet: only these are drawn.
    struct Range {
        uint32_t firstIndex = 0, indexCount = 0;
    };
    Range ranges[16 * kOceanSectors];
    int rangeCount = 0;
};

class OceanRenderer final : public MeshRenderer {
public:
    static constexpr float kDebugHeightRange = 8; // m either side of 0 that the debug colour spans
    // The most a wave's phase may turn across one cell for the grid to carry its slope
    // (radians; 0.75 is eight cells to the wavelength, where the slope drawn between two
    // vertices is within about 7 % of the wave's).
    static constexpr float kMaxSmoothStep = 0.75f;

    AssetRef<Material> seaMaterial; // "material" in data
    Ref<Ocean> ocean;               // empty: the Ocean on this object, else Ocean::Active()
    float cellSize = 0.5f;          // m, the grid's spacing under the camera
    int resolution = 64;            // cells across each ring: a multiple of 8, 8 … 256
    float maxDistance = 0;          // m the grid reaches at most; 0: the cameras' far planes
    OceanDebugView debugView = OceanDebugView::None;
    int seaDetail = 1;              // 0 low, 1 medium, 2 high
    bool shoreFoam = true;          // bake the shore distance at start

    bool DrawnAfterOpaque() const override { return true; }

    // The ocean whose waves are drawn, or nullptr (then the water is flat at this object's height).
    Ocean* TargetOcean() const;
    const OceanGridLayout& layout() const { return layout_; }
    const std::vector<uint32_t>& ringEnds() const { return ringEnds_; } // of the grid's indices
    // The grid's centre for a camera at `cameraPosition` (y is 0).
    Vec3 GridOrigin(Vec3 cameraPosition) const;
    // For a camera there, seeing what `viewProjection` shows.
    OceanDrawParams DrawParamsFor(Vec3 cameraPosition, const Mat4& viewProjection) const;

    // The detail level clamped to 0 … 2.
    int SeaDetail() const;
    // Bakes the shore distance now from the static solids of the world (empty without any).
    void BakeShore();
    const ShoreDistanceMap& shoreMap() const { return shoreMap_; }
    // The map as a texture for the renderer, nullptr while there is none.
    const Texture2D* shoreTexture() const { return shoreMap_.empty() ? nullptr : &shoreTexture_; }

    // A world height from the debug view's red and green bytes.
    static float DecodeDebugHeight(uint8_t red, uint8_t green);

    void OnEnable() override;
    void LateUpdate() override;
    void CopyInternals(const Component& original, const CloneMap& map) override;

    static void Reflect(Registrar<OceanRenderer>& r);

private:
    OceanGridLayout WantedLayout() const;
    void Refresh();

    OceanGridLayout layout_;
    std::vector<uint32_t> ringEnds_;
    std::vector<OceanGridSector> sectors_;
    bool built_ = false;
    bool shoreBaked_ = false;
    ShoreDistanceMap shoreMap_;
    Texture2D shoreTexture_;
};

} // namespace platform
