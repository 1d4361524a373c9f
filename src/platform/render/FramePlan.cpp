/*
 * Turns the world's enabled cameras, mesh renderers, particle systems and lights into a FramePlan.
 * BuildFramePlan gathers the scene once, then makes a pass per camera with a visible viewport: it
 * culls against the frustum, picks a detail mesh, sorts the items and lets EmitBatches fold
 * neighbours with equal state into batches. The passes share one instance list, which batches
 * address by index range. CameraDraws uses the same matrices and frustum test, so both reach the
 * same culling decision. The plan borrows cameras, meshes, materials and particle systems by raw
 * pointer, so these must outlive it.
 */
#include "platform/render/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform {

// A point is inside the view when -w <= x, y, z <= w in clip space. Each limit becomes a plane by
// adding a matrix row to the w row or subtracting it: x >= -w is (r3 + r0) · p >= 0. The near
// plane r3 + r2 assumes clip depth starts at -w. The planes aren't normalised, so only the sign of
// a plane's value has meaning, not its size.
Frustum Frustum::FromMatrix(const Mat4& m) {
    Frustum f;
    auto row = [&](int r, float out[4]) {
        for (int c = 0; c < 4; ++c) {
            out[c] = m.At(r, c);
        }
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    for (int c = 0; c < 4; ++c) {
        f.planes[0][c] = r3[c] + r0[c];
        f.planes[1][c] = r3[c] - r0[c];
        f.planes[2][c] = r3[c] + r1[c];
        f.planes[3][c] = r3[c] - r1[c];
        f.planes[4][c] = r3[c] + r2[c];
        f.planes[5][c] = r3[c] - r2[c];
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const auto& p : planes) {
        float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
        // r is the box's reach along the plane's normal, so d + r is the value at its innermost
        // corner. For the plane x + 5 >= 0, a box with centre x = -6 and extent 2 gives -1 + 2 = 1
        // and stays; at x = -8 it gives -3 + 2 = -1 and is culled. A box just touching a plane
        // counts as visible, and one outside near a frustum corner may still pass.
        float r = std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
        if (d + r < 0) {
            return false;
        }
    }
    return true;
}

// A batch counts once however many instances it holds: a sky, 3 opaque batches, 2 translucent ones
// and 1 particle system make 7.
int FramePlan::PlannedDrawCalls() const {
    int n = 0;
    for (const CameraPass& p : passes) {
        n += (p.sky ? 1 : 0) + static_cast<int>(p.opaque.size() + p.translucent.size() + p.particles.size());
    }
    return n;
}

// Colours are left out because each instance carries its own. Textures compare by identity, and a
// missing "_Specular" equals 0. State added here belongs in StateKey too, or opaque items that
// could merge won't be sorted next to each other.
bool SameDrawingState(const Material& a, const Material& b) {
    return a.shader == b.shader && a.mainTexture.get() == b.mainTexture.get() && a.doubleSided == b.doubleSided &&
           a.textureScale == b.textureScale && a.textureOffset == b.textureOffset &&
           a.GetFloat("_Specular") == b.GetFloat("_Specular") && a.CastsShadows() == b.CastsShadows() &&
           a.ReceivesShadows() == b.ReceivesShadows();
}

namespace {

struct PassMatrices {
    Mat4 view, projection, viewProjection;
};

PassMatrices MatricesFor(const Camera& c, const PixelRect& vp) {
    PassMatrices m;
    m.view = c.worldToCameraMatrix();
    // The aspect of 1 for an empty viewport avoids a division by zero height.
    m.projection = c.ProjectionMatrix(vp.empty() ? 1.0f : static_cast<float>(vp.width) / vp.height);
    m.viewProjection = m.projection * m.view;
    return m;
}

const Material& DefaultParticleMaterial() {
    // The static pointer keeps this material alive, so plans may hold its raw address.
    static std::shared_ptr<Material> m = [] {
        auto p = std::make_shared<Material>();
        p->name = "Default-Particle";
        p->shader = ShaderKind::UnlitTranslucent;
        p->colors["_TintColor"] = Color::White();
        return p;
    }();
    return *m;
}

struct RendererEntry {
    const MeshRenderer* renderer;
    Mat4 model;
    Bounds bounds;
    int layer;
};

// The coarsest of the mesh's stand-ins that still covers enough of the view; the mesh itself
// when it has none or the object is near.
const Mesh* DetailFor(const Mesh& mesh, const Bounds& b, const PassMatrices& m, Vec3 eye) {
    if (mesh.lods.empty()) {
        return &mesh;
    }
    // Half the box's diagonal, the radius of a sphere around it, so the result doesn't depend on
    // how the object is turned.
    const float radius = b.extents.Magnitude();
    const float scale = std::fabs(m.projection.At(1, 1));
    // The bottom right element is 1 in an orthographic projection and 0 in a perspective one.
    const bool ortho = std::fabs(m.projection.At(3, 3) - 1.0f) < 1e-4f;
    // Measured to the sphere's near side. With the eye inside the sphere the floor of 0.001 makes
    // the coverage huge instead of negative, which favours the full mesh.
    const float distance = std::max((b.center - eye).Magnitude() - radius, 0.001f);
    // Roughly the share of the view's height: radius 2, scale 1.73 and distance 20 give about
    // 0.17. Without perspective, distance plays no part.
    const float covered = ortho ? radius * scale : radius * scale / distance;
    const Mesh* chosen = &mesh;
    for (const MeshLod& lod : mesh.lods) {
        // The search stops at the first level that fails, so levels must run from fine to coarse
        // with falling maxScreenHeight. With limits 0.5, 0.2 and 0.05, a coverage of 0.17 picks
        // the second. Sub-mesh counts must match because materials are chosen by sub-mesh index.
        if (!lod.mesh || covered > lod.maxScreenHeight || lod.mesh->SubMeshCount() != mesh.SubMeshCount()) {
            break;
        }
        chosen = lod.mesh.get();
    }
    return chosen;
}

// What decides a batch, gathered once per item so that sorting compares plain values.
struct StateKey {
    bool late; // drawn after the other opaque batches
    const Mesh* mesh;
    int submesh;
    int shader;
    const Texture2D* texture;
    bool doubleSided;
    float sx, sy, ox, oy, specular;
    bool casts, receives;
    // Compared field by field from the left, so `late` outweighs everything else. Pointer order
    // has no meaning of its own; it only brings equal meshes and textures together.
    auto Tie() const {
        return std::tie(late, mesh, submesh, shader, texture, doubleSided, sx, sy, ox, oy, specular, casts, receives);
    }
    bool operator<(const StateKey& o) const { return Tie() < o.Tie(); }
};

struct Item {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    // Points into BuildFramePlan's `entries`, which must not grow while items exist.
    const RendererEntry* entry;
    float distance;
    StateKey key;
};

StateKey KeyOf(const MeshRenderer& r, const Mesh* mesh, int submesh, const Material& m) {
    return {r.DrawnAfterOpaque(), mesh, submesh, static_cast<int>(m.shader), m.mainTexture.get(), m.doubleSided, m.textureScale.x,
            m.textureScale.y, m.textureOffset.x, m.textureOffset.y, m.GetFloat("_Specular"),
            m.CastsShadows(), m.ReceivesShadows()};
}

bool Mergeable(const Item& a, const Item& b) {
    return a.mesh == b.mesh && a.submesh == b.submesh && SameDrawingState(*a.material, *b.material);
}

// Merges only neighbouring items and never reorders them. Items A A B A, with 10 instances already
// stored, give batches starting at 10, 12 and 13 with counts 2, 1 and 1. The batch takes its
// material from its first item, the colours from each item's own.
void EmitBatches(const std::vector<Item>& items, std::vector<MeshBatch>& out, std::vector<DrawInstance>& instances) {
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        MeshBatch batch;
        batch.mesh = items[i].mesh;
        batch.submesh = items[i].submesh;
        batch.material = items[i].material;
        batch.firstInstance = static_cast<uint32_t>(instances.size());
        while (j < items.size() && Mergeable(items[i], items[j])) {
            instances.push_back({items[j].entry->model, items[j].material->MainColor(), items[j].entry->renderer});
            ++j;
        }
        batch.instanceCount = static_cast<uint32_t>(j - i);
        out.push_back(batch);
        i = j;
    }
}

} // namespace

bool CameraDraws(const Camera& camera, int layer, const Bounds& worldBounds, int screenWidth, int screenHeight) {
    if (!camera.DrawsLayer(layer)) {
        return false;
    }
    PixelRect vp = Camera::PixelRectFor(camera.rect, screenWidth, screenHeight);
    if (vp.empty()) {
        return false;
    }
    return Frustum::FromMatrix(MatricesFor(camera, vp).viewProjection).Intersects(worldBounds);
}

FramePlan BuildFramePlan(World& world, int screenWidth, int screenHeight) {
    FramePlan plan;
    plan.screenWidth = screenWidth;
    plan.screenHeight = screenHeight;
    const RenderSettings& settings = RenderSettings::Active();
    plan.fog = settings.fog;
    plan.fogColor = settings.fogColor;
    plan.fogStart = settings.fogStartDistance;
    plan.fogEnd = settings.fogEndDistance;
    plan.fogDensity = settings.fogDensity;
    plan.ambient = settings.ambientLight;
    plan.grade = settings.grade;
    const Material* sky = settings.skyboxMaterialOrNull();
    // A skybox material with another shader is ignored, and the cameras then get no sky.
    if (sky && sky->shader != ShaderKind::Sky) {
        sky = nullptr;
    }

    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (c->enabled()) {
            cameras.push_back(c);
        }
    }
    // Cameras of equal depth keep the order in which the world lists them.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The plan returned here still carries fog, ambient and grade, but no passes.
    if (cameras.empty() || screenWidth <= 0 || screenHeight <= 0) {
        return plan;
    }

    // Matrices and world bounds don't depend on the camera, so they are computed once here. The
    // list is complete before any Item takes an address in it.
    std::vector<RendererEntry> entries;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->mesh->indices.empty()) {
            continue;
        }
        Mat4 model = r->transform().localToWorldMatrix();
        entries.push_back({r, model, r->mesh->bounds.Transformed(model), r->gameObject().layer()});
    }
    std::vector<std::pair<ParticleSystem*, Bounds>> systems;
    for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
        if (p->enabled() && p->rendererEnabled && p->particleCount() > 0) {
            systems.push_back({p, p->bounds()});
        }
    }
    const Light* sun = nullptr;
    std::vector<const Light*> points;
    for (Light* l : world.FindObjectsOfType<Light>()) {
        if (!l->enabled()) {
            continue;
        }
        if (l->lightType == LightType::Directional) {
            // Further directional lights are ignored; they don't become point lights.
            if (!sun) {
                sun = l;
            }
        } else {
            points.push_back(l);
        }
    }

    // Declared outside the camera loop so that their storage is reused; each pass clears them
    // first.
    std::vector<Item> opaque, translucent;
    for (const Camera* cam : cameras) {
        CameraPass pass;
        pass.camera = cam;
        pass.viewport = Camera::PixelRectFor(cam->rect, screenWidth, screenHeight);
        if (pass.viewport.empty()) {
            continue;
        }
        PassMatrices m = MatricesFor(*cam, pass.viewport);
        pass.view = m.view;
        pass.projection = m.projection;
        pass.viewProjection = m.viewProjection;
        pass.position = cam->transform().position();
        pass.clearFlags = cam->clearFlags;
        pass.background = cam->backgroundColor;
        pass.fog = plan.fog && cam->fog;
        pass.sky = cam->clearFlags == CameraClearFlags::Skybox ? sky : nullptr;
        const Frustum frustum = Frustum::FromMatrix(m.viewProjection);
        const Vec3 forward = cam->transform().forward();

        opaque.clear();
        translucent.clear();
        for (const RendererEntry& e : entries) {
            if (!cam->DrawsLayer(e.layer) || !frustum.Intersects(e.bounds)) {
                continue;
            }
            const Mesh* mesh = DetailFor(*e.renderer->mesh.get(), e.bounds, m, pass.position);
            // Depth along the view direction, not straight-line distance: an object 4 ahead and 3
            // to the side has 4, not 5. It is negative for a centre behind the camera.
            const float distance = Vec3::Dot(e.bounds.center - pass.position, forward);
            for (int s = 0; s < mesh->SubMeshCount(); ++s) {
                if (mesh->GetSubMesh(s).indexCount == 0) {
                    continue;
                }
                const Material& mat = e.renderer->RenderMaterial(s);
                Item item{mesh, s, &mat, &e, distance, KeyOf(*e.renderer, mesh, s, mat)};
                (mat.IsTranslucent() ? translucent : opaque).push_back(item);
            }
        }
        // Opaque items are grouped by state to get long runs. Translucent ones must blend from
        // back to front, so depth decides there and equal state merges only where it happens to be
        // adjacent.
        std::stable_sort(opaque.begin(), opaque.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        std::stable_sort(translucent.begin(), translucent.end(),
                         [](const Item& a, const Item& b) { return a.distance > b.distance; });
        EmitBatches(opaque, pass.opaque, plan.instances);
        EmitBatches(translucent, pass.translucent, plan.instances);

        for (const auto& [ps, b] : systems) {
            if (!cam->DrawsLayer(ps->gameObject().layer()) || !frustum.Intersects(b)) {
                continue;
            }
            const Material* mat = ps->material ? ps->material.get() : &DefaultParticleMaterial();
            pass.particles.push_back({ps, mat, Vec3::Dot(b.center - pass.position, forward)});
        }
        std::stable_sort(pass.particles.begin(), pass.particles.end(),
                         [](const ParticleDraw& a, const ParticleDraw& b) { return a.distance > b.distance; });

        if (sun) {
            pass.hasSun = true;
            pass.sunDirection = sun->transform().forward().Normalized();
            pass.sunColor = sun->color * sun->intensity;
        }
        std::vector<std::pair<float, const Light*>> near;
        for (const Light* l : points) {
            Vec3 p = l->transform().position();
            // Ranks lights by how far the camera is from the edge of their reach, negative when
            // inside it. A light 30 away with range 25 scores 5 and beats one 12 away with range
            // 2, which scores 10.
            float d = Vec3::Distance(p, pass.position) - l->range;
            near.push_back({d, l});
        }
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < near.size() && i < static_cast<size_t>(Light::kMaxPointLights); ++i) {
            const Light* l = near[i].second;
            // A zero or negative range becomes 0.001, so backends get a positive one.
            pass.pointLights.push_back({l->transform().position(), std::max(l->range, 1e-3f), l->color * l->intensity});
        }
        plan.passes.push_back(std::move(pass));
    }
    return plan;
}

} // namespace platform
