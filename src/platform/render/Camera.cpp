/*
 * Finds cameras and converts points between world, viewport and screen. World points go through
 * the view and projection matrices; the way back is worked out directly from the field of view or
 * orthographic size, with z as the distance in front of the camera both ways. The viewport's
 * pixels come from the current engine's screen size, and without an engine the viewport is empty.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {

int LayerMaskFromNames(std::initializer_list<std::string> names) {
    int mask = 0;
    Engine* e = Engine::CurrentOrNull();
    for (const std::string& n : names) {
        int layer = e ? e->content().LayerIndex(n) : -1;
        if (layer < 0 || layer > 31) {
            LogWarning("layer mask: no layer named \"" + n + "\"");
            continue;
        }
        // Shifted unsigned because layer 31 lands on the sign bit of int.
        mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        return nullptr;
    }
    // Cameras come in scene order, so this is the first tagged object's first enabled camera.
    for (Camera* c : e->world().FindObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        return out;
    }
    for (Camera* c : e->world().FindObjectsOfType<Camera>()) {
        if (c->enabled()) {
            out.push_back(c);
        }
    }
    // Stable, so cameras of equal depth keep the order in which the world lists them.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

ViewportRect Camera::CutRect(const ViewportRect& r) {
    // Edges are clamped, not the size, so a part off the screen is lost instead of moved: x -0.25
    // with width 0.5 becomes x 0 with width 0.25.
    float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    float x1 = Mathf::Clamp01(r.x + std::max(r.width, 0.0f)), y1 = Mathf::Clamp01(r.y + std::max(r.height, 0.0f));
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

PixelRect Camera::PixelRectFor(const ViewportRect& r, int screenWidth, int screenHeight) {
    ViewportRect c = CutRect(r);
    // Edges are rounded, not the size, so neighbours share an edge. On 101 pixels, two halves both
    // put it at 51 and get widths 51 and 50.
    int x0 = static_cast<int>(std::lround(c.x * screenWidth));
    int y0 = static_cast<int>(std::lround(c.y * screenHeight));
    int x1 = static_cast<int>(std::lround((c.x + c.width) * screenWidth));
    int y1 = static_cast<int>(std::lround((c.y + c.height) * screenHeight));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

PixelRect Camera::pixelRect() const {
    Engine* e = Engine::CurrentOrNull();
    int w = e ? e->input().ScreenWidth() : 0, h = e ? e->input().ScreenHeight() : 0;
    return PixelRectFor(rect, w, h);
}

float Camera::aspect() const {
    PixelRect p = pixelRect();
    return p.empty() ? 1.0f : static_cast<float>(p.width) / static_cast<float>(p.height);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Mat4::TRS(t.position(), t.rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    // Keeps near above zero and far beyond near, so the depth range is not empty: near 0 and far 0
    // become 0.0001 and 0.0011.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspectRatio;
        return Mat4::Orthographic(-w, w, -h, h, n, f);
    }
    return Mat4::Perspective(Mathf::Clamp(fieldOfView, 0.01f, 179.0f), aspectRatio, n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vec3 ndc = ProjectionMatrix(aspect()).MultiplyPoint(view);
    // z is the view distance, not the projected depth, because ViewportToWorldFor expects that.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    PixelRect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::ViewportToWorldFor(Vec3 v, float aspectRatio) const {
    float x = v.x * 2 - 1, y = v.y * 2 - 1, z = v.z;
    Vec3 local;
    if (orthographic) {
        local = {x * orthographicSize * aspectRatio, y * orthographicSize, z};
    } else {
        // Half the view's height at distance 1, so at 60 degrees and z 10 the top edge is about
        // 5.77 up. The clamp must match the one in ProjectionMatrix, or the way back would not
        // undo the way there.
        float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        local = {x * tanHalf * aspectRatio * z, y * tanHalf * z, z};
    }
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const { return ViewportToWorldFor(viewport, aspect()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    PixelRect p = pixelRect();
    if (p.empty()) {
        // An empty viewport would mean dividing by zero below.
        return transform().position();
    }
    Vec3 v{(screen.x - p.x) / p.width, (screen.y - p.y) / p.height, screen.z};
    return ViewportToWorldFor(v, static_cast<float>(p.width) / p.height);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) {
        return {nearPoint, transform().forward().Normalized()};
    }
    Vec3 dir = (nearPoint - transform().position()).Normalized();
    // With an empty viewport nearPoint is the camera's own position, which gives no direction, so
    // forward is used.
    return {nearPoint, dir.SqrMagnitude() > 0 ? dir : transform().forward()};
}

} // namespace platform
