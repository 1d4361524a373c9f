/*
 * Moves layout and sensor data from the web page into the game. The canvas size comes through
 * Emscripten's HTML5 calls, while the safe area and tilt come from scripts that write floats
 * directly into a C++ stack array. PageSafeArea takes the buffer width that FitCanvasToPage
 * reports, so the fitting comes first.
 */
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
    // The inner max keeps clamp's bounds in order when the cap is below 1. A ratio of 3 capped at
    // 2 makes a 400-pixel layout 800 wide.
    const double ratio =
        std::clamp(emscripten_get_device_pixel_ratio(), 1.0, std::max(1.0, double(pixelRatioCap)));
    const int wantedWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int wantedHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size("#canvas", &current[0], &current[1]);
    const bool changed = current[0] != wantedWidth || current[1] != wantedHeight;
    // Setting a canvas's size clears it even when the size is unchanged, so it is set only on a
    // difference.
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
    // One call into the page a frame for each, the values written straight into `values`.
    float values[4] = {0, 0, 0, 0};
    // The shift by 2 turns the byte address into an index of 4-byte floats.
    EM_ASM(
        {
            const a = Module.tideway.safeArea;
            HEAPF32.set([ a.left, a.right, a.top, a.bottom ], $0 >> 2);
        },
        values);
    // The script writes top before bottom, so the last two swap places here.
    return {scale * values[0], scale * values[1], scale * values[3], scale * values[2]};
}

bool PageTilt(Vec3& gravity) {
    float values[3] = {0, 0, 0};
    const int known = EM_ASM_INT(
        {
            const t = Module.tideway.tilt;
            if (!t)
                return 0;
            HEAPF32.set([ t.x, t.y, t.z ], $0 >> 2);
            return 1;
        },
        values);
    if (!known) {
        return false;
    }
    gravity = {values[0], values[1], values[2]};
    return true;
}

} // namespace platform
