/*
 * Computes how many pixels an interface unit covers and finds the outermost canvas above an
 * object.
 */
#include "platform/ui/Canvas.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace platform {

void Canvas::Reflect(Registrar<Canvas>& r) {
    r.Field<&Canvas::sortOrder>("sortOrder")
        .Field<&Canvas::scaleMode>("scaleMode")
        .Field<&Canvas::referenceResolution>("referenceResolution")
        .Field<&Canvas::matchWidthOrHeight>("matchWidthOrHeight")
        .Field<&Canvas::scaleFactor>("scaleFactor")
        .Field<&Canvas::blocksInput>("blocksInput");
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
    Vec2 reference = referenceResolution;
    // Written as a negated comparison so that NaN also falls back to the default resolution.
    if (!(reference.x > 0) || !(reference.y > 0)) {
        reference = {1920, 1080};
    }
    float w = screenSize.x > 0 ? screenSize.x : 1.0f;
    float h = screenSize.y > 0 ? screenSize.y : 1.0f;
    // Blending the logarithms keeps halving one side and doubling the other symmetric.
    float logWidth = std::log2(w / reference.x);
    // For 3840 × 1080 against 1920 × 1080 the logarithms are 1 and 0: match 0 gives scale 2, match
    // 1 gives 1, and 0.5 gives about 1.41.
    float logHeight = std::log2(h / reference.y);
    float match = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

Canvas* Canvas::RootOf(const Transform& t) {
    Canvas* found = nullptr;
    // Goes on to the root without stopping at the first canvas, so the last one found is the
    // outermost.
    for (const Transform* p = &t; p; p = p->parent()) {
        if (auto* c = p->gameObject().GetComponent<Canvas>()) {
            found = c;
        }
    }
    return found;
}

} // namespace platform
