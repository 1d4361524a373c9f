/*
 * Paints an overlay black at the given alpha; only an alpha of exactly 0 can switch it off.
 */
#include "frontend/ScreenFade.h"

#include "platform/ui/Image.h"

namespace game {

using namespace platform;

void SetFade(GameObject* overlay, float alpha, bool offWhenClear) {
    if (!overlay) {
        return;
    }
    if (Image* image = overlay->GetComponent<Image>()) {
        image->color = {0, 0, 0, alpha};
    }
    if (offWhenClear && alpha == 0) {
        overlay->SetActive(false);
    }
}

} // namespace game
