// How much the renderer spends on a frame: shadows, anti-aliasing, the sea's grid and the
// scale the 3D scene is drawn at. The app picks one of the presets from the player's quality
// choice when a scene starts (RendererSettings::Active() = RendererSettings::ForQuality(q));
// the GL renderer reads Active() every frame, the NullRenderer ignores it. Scene data does not
// set these: they belong to the device, not the level.
#pragma once

#include <algorithm>

namespace platform {

struct RendererSettings {
    bool shadows = true;
    int shadowMapSize = 1024;     // texels along each side of the sun's depth map
    float shadowDistance = 80;    // m from the camera that shadows reach (they fade out before it)
    int shadowSoftness = 1;       // 0 one filtered tap, 1 four taps, 2 nine taps (softest)
    bool seaShadows = false;      // the sea takes the shadows of ships and quays (unless its material says)
    int msaaSamples = 0;          // 0 or 1: none; 2, 4: multisampled scene target where the context has it
                                  // (no preset uses it: under software rendering it costs 3x a frame)
    bool fxaa = false;            // a smoothing post pass, used when multisampling is off or unavailable
    float resolutionScale = 1;    // the 3D scene is drawn at this share of the screen and stretched (0.5 … 1)
    float seaDetail = 1;          // the ocean grid's resolution relative to its data (0.5 coarser … 1)

    // 0 low, 1 medium, 2 high; out-of-range values clamp.
    static RendererSettings ForQuality(int quality) {
        RendererSettings s;
        switch (std::clamp(quality, 0, 2)) {
        case 0:
            s.shadows = false;
            s.shadowSoftness = 0;
            s.resolutionScale = 0.75f;
            s.seaDetail = 0.5f;
            break;
        case 1:
            s.shadows = true;
            s.shadowMapSize = 1024;
            s.shadowSoftness = 1;
            s.fxaa = true;
            break;
        default:
            s.shadows = true;
            s.shadowMapSize = 2048;
            s.shadowDistance = 120;
            s.shadowSoftness = 2;
            s.seaShadows = true;
            s.fxaa = true;
            break;
        }
        return s;
    }

    static RendererSettings& Active() {
        static RendererSettings settings;
        return settings;
    }
};

} // namespace platform
