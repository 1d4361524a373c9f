/*
 * Divides the element's screen bounds by the screen size, so a 200-wide element on an 800-wide
 * screen gives a camera rect width of 0.25.
 */
#include "platform/ui/ViewportFrame.h"

#include "platform/ui/ElementSpace.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void ViewportFrame::Reflect(Registrar<ViewportFrame>& r) {
    r.Field<&ViewportFrame::camera>("camera");
}

void ViewportFrame::Apply() {
    Camera* target = camera.get();
    if (!target) {
        return;
    }
    const Vec2 screen = UiScreenSize();
    const Rect r = ComputeElementSpace(transform(), screen).ScreenBounds();
    // Written negated so that NaN sizes also leave the previous rect standing.
    if (!(r.width > 0 && r.height > 0)) {
        return;
    }
    target->rect = {r.x / screen.x, r.y / screen.y, r.width / screen.x, r.height / screen.y};
}

} // namespace platform
