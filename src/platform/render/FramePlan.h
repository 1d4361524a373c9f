// What a frame draws, decided on the CPU and shared by every backend: the cameras in depth
// order with their pixel viewports, and per camera the opaque mesh batches, whether the sky
// is drawn, the translucent batches (back to front) and the particle systems (back to front).
// Renderers with the same mesh, sub-mesh and drawing state (shader, texture, sidedness)
// form one batch, drawn with one instanced call; their colours travel per instance, so tinted
// material instances still batch.
//
// Culling: a camera draws a renderer when the object's layer is in its cullingMask and the
// renderer's world bounds touch its view frustum (CameraDraws is the decision).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrade.h"

namespace platform {

class World;
class MeshRenderer;
class ParticleSystem;
struct Material;
struct Mesh;

struct Frustum {
    float planes[6][4]; // a x + b y + c z + d >= 0 inside
    static Frustum FromMatrix(const Mat4& viewProjection);
    bool Intersects(const Bounds& b) const;
};

struct DrawInstance {
    Mat4 model;
    Color color;
    const MeshRenderer* renderer = nullptr;
};

struct MeshBatch {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr; // the drawing state (shader, texture); colours are per instance
    uint32_t firstInstance = 0;         // into FramePlan::instances
    uint32_t instanceCount = 0;
};

struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    const Material* material = nullptr;
    float distance = 0;
};

struct PointLightData {
    Vec3 position;
    float range = 10;
    Color color; // times intensity
};

struct CameraPass {
    const Camera* camera = nullptr;
    PixelRect viewport;
    Mat4 view, projection, viewProjection;
    Vec3 position;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    bool fog = false; // the scene's fog, unless this camera draws without it
    const Material* sky = nullptr; // drawn after the opaque batches when set
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> translucent;
    std::vector<ParticleDraw> particles;
    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0}; // where the light travels
    Color sunColor;
    std::vector<PointLightData> pointLights; // at most Light::kMaxPointLights, nearest first
};

struct FramePlan {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<CameraPass> passes;
    std::vector<DrawInstance> instances;
    bool fog = false;
    Color fogColor;
    float fogStart = 0, fogEnd = 300;
    float fogDensity = 0; // > 0: exponential-squared fog, the distances unused
    Color ambient;
    ColorGrade grade;

    // Draw calls of the 3D part: sky, batches, particle systems.
    int PlannedDrawCalls() const;
};

// The culling decision: would `camera`, with this screen, draw something on `layer` whose
// world bounds are `worldBounds`?
bool CameraDraws(const Camera& camera, int layer, const Bounds& worldBounds, int screenWidth, int screenHeight);

// Whether two materials draw with the same state (they may still differ in colour).
bool SameDrawingState(const Material& a, const Material& b);

FramePlan BuildFramePlan(World& world, int screenWidth, int screenHeight);

} // namespace platform
