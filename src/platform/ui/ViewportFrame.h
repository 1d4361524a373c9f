// Puts a camera's picture inside an interface element: each frame the camera's viewport is set
// to the element's screen rectangle, so a picture-in-picture (a map, a mirror) follows the
// layout on every screen shape and safe area, and the frame drawn round it always fits. While
// several frames drive one camera, the last one to run wins; a frame that is off or hidden
// leaves the camera alone.
#pragma once

#include "platform/reflect/Registrar.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RefTraits.h"

namespace platform {

class ViewportFrame : public Component {
public:
    Ref<Camera> camera;

    static void Reflect(Registrar<ViewportFrame>& r);

    // Sets the camera's viewport now (also done every LateUpdate).
    void Apply();
    void LateUpdate() override { Apply(); }
};

} // namespace platform
