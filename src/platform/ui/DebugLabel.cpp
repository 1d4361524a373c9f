/*
 * Queues the text with the current UiService, using 24 pixels when the size is not above zero.
 */
#include "platform/ui/DebugLabel.h"

#include "platform/ui/UiService.h"

namespace platform {

void DebugLabel::Draw(const Rect& screenRect, const std::string& text, Color color, float pixelSize) {
    if (UiService* ui = UiService::Current()) {
        ui->AddDebugLabel(screenRect, text, color, pixelSize > 0 ? pixelSize : 24);
    }
}

} // namespace platform
