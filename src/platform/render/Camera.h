// A view into the scene: where on the screen (a normalised viewport rectangle, cut at the
// screen's edges), in which order (depth, lowest first), what it clears, and which layers it
// draws (cullingMask: bit n set draws layer n; -1 draws all).
//
//   {"type": "Camera", "rect": {"x": 0.75, "y": 0.75, "width": 0.25, "height": 0.25}, "depth": 1,
//    "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0], "fieldOfView": 60,
//    "nearClipPlane": 0.3, "farClipPlane": 1000, "cullingMask": 256, "orthographic": true,
//    "orthographicSize": 50, "fog": false}
//
// Screen points are pixels with the origin at the bottom left; z is the distance in front of
// the camera (along its forward axis). The screen size is the engine's (Input::ScreenWidth/Height).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Record.h"
#include "platform/reflect/Registrar.h"
#include "platform/render/Bounds.h"
#include "platform/scene/Component.h"

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

template <>
struct EnumNames<CameraClearFlags> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Skybox", "SolidColor", "Depth", "Nothing"};
        return names;
    }
};

// Normalised: 0 … 1 across the screen from the bottom left.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    static void Reflect(RecordFields<ViewportRect>& r) {
        r.Field<&ViewportRect::x>("x").Field<&ViewportRect::y>("y").Field<&ViewportRect::width>("width").Field<
            &ViewportRect::height>("height");
    }
};

// Pixels from the bottom left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// Whether layer `layer` (0 … 31) is in `mask`.
inline bool LayerInMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}
// The mask of the named layers of the current engine's project (unknown names are logged).
int LayerMaskFromNames(std::initializer_list<std::string> names);

class Camera : public Component {
public:
    ViewportRect rect;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int cullingMask = -1;
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height in world units
    // Off: this camera draws without the scene's fog, which is measured from the camera and
    // would wash out a map seen from high above.
    bool fog = true;

    // The first enabled camera on an active object tagged "MainCamera"; nullptr if none.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    // The viewport rectangle cut at the screen's edges, in normalised and in pixel terms.
    static ViewportRect CutRect(const ViewportRect& r);
    static PixelRect PixelRectFor(const ViewportRect& r, int screenWidth, int screenHeight);
    PixelRect pixelRect() const; // for the current screen
    float aspect() const;        // of pixelRect (1 when empty)

    Mat4 worldToCameraMatrix() const;               // the view matrix (scale ignored)
    Mat4 ProjectionMatrix(float aspectRatio) const; // perspective or orthographic
    Mat4 projectionMatrix() const { return ProjectionMatrix(aspect()); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const; // 0 … 1 across this camera's viewport
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2{screen.x, screen.y}); }

    bool DrawsLayer(int layer) const { return LayerInMask(cullingMask, layer); }

    static void Reflect(Registrar<Camera>& r) {
        r.Field<&Camera::rect>("rect")
            .Field<&Camera::depth>("depth")
            .Field<&Camera::clearFlags>("clearFlags")
            .Field<&Camera::backgroundColor>("backgroundColor")
            .Field<&Camera::fieldOfView>("fieldOfView")
            .Field<&Camera::nearClipPlane>("nearClipPlane")
            .Field<&Camera::farClipPlane>("farClipPlane")
            .Field<&Camera::cullingMask>("cullingMask")
            .Field<&Camera::orthographic>("orthographic")
            .Field<&Camera::orthographicSize>("orthographicSize")
            .Field<&Camera::fog>("fog");
    }

private:
    Vec3 ViewportToWorldFor(Vec3 viewport, float aspectRatio) const;
};

} // namespace platform
