#include "platform/web/WebPage.h"

#include <algorithm>
#include <cmath>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace platform {

bool FitCanvasToPage(float pixelRatioCap, int& width, int& height) {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio =
        std::clamp(emscripten_get_device_pixel_ratio(), 1.0, std::max(1.0, double(pixelRatioCap)));
    const int wantedWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int wantedHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size("#canvas", &current[0], &current[1]);
    const bool changed = current[0] != wantedWidth || current[1] != wantedHeight;
    if (changed) {
        emscripten_set_canvas_element_size("#canvas", wantedWidth, wantedHeight);
    }
    width = wantedWidth;
    height = wantedHeight;
    return changed;
}

Input::Insets PageSafeArea(int bufferWidth) {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const float scale = cssWidth > 0 ? static_cast<float>(bufferWidth / cssWidth) : 1.0f;
    Input::Insets insets;
    insets.left = scale * static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.safeArea.left; }));
    insets.right = scale * static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.safeArea.right; }));
    insets.top = scale * static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.safeArea.top; }));
    insets.bottom = scale * static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.safeArea.bottom; }));
    return insets;
}

bool PageTilt(Vec3& gravity) {
    if (!EM_ASM_INT({ return Module.tideway.tilt ? 1 : 0; })) {
        return false;
    }
    gravity.x = static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.tilt.x; }));
    gravity.y = static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.tilt.y; }));
    gravity.z = static_cast<float>(EM_ASM_DOUBLE({ return Module.tideway.tilt.z; }));
    return true;
}

} // namespace platform
