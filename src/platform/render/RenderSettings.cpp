/*
 * Holds the one active set of drawing settings, which a scene's component overwrites and a reset
 * replaces whole, including the sky copy.
 */
#include "platform/render/RenderSettings.h"

namespace platform {

Material* RenderSettings::skyboxMaterial() {
    if (!skyInstance_ && skybox) {
        skyInstance_ = std::make_shared<Material>(*skybox.get());
        skyInstance_->name = skybox->name + " (Instance)";
    }
    return skyInstance_.get();
}

RenderSettings& RenderSettings::Active() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::ResetToDefaults() { Active() = RenderSettings(); }

void SceneRenderSettings::Apply() const {
    RenderSettings& s = RenderSettings::Active();
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogStartDistance = fogStartDistance;
    s.fogEndDistance = fogEndDistance;
    s.fogDensity = fogDensity;
    s.ambientLight = ambientLight;
    // Set through the method and not by assignment, because a sky copy made earlier would
    // otherwise still be drawn.
    s.SetSkybox(skybox);
    s.grade = ColorGrade{exposure, contrast, saturation, colorTint, toneMapping};
}

} // namespace platform
