/*
 * Keeps the anchored position in the Transform itself rather than in a copy, and has the element's
 * placement computed afresh on each call, so nothing here can go stale.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/Transform.h"

namespace platform {

void RectTransform::Reflect(Registrar<RectTransform>& r) {
    r.Field<&RectTransform::anchorMin>("anchorMin")
        .Field<&RectTransform::anchorMax>("anchorMax")
        .Field<&RectTransform::pivot>("pivot")
        .Field<&RectTransform::sizeDelta>("sizeDelta");
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Vec3 p = transform().localPosition();
    // Writes back the z just read, so depth survives a move.
    transform().SetLocalPosition({position.x, position.y, p.z});
}

ElementSpace RectTransform::Space() const {
    return ComputeElementSpace(transform());
}

} // namespace platform
