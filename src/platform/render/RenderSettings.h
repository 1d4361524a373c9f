// Scene-wide drawing settings: fog, ambient light and the sky. The renderer reads
// RenderSettings::Active() every frame; a scene sets them with a "RenderSettings" component
// (SceneRenderSettings), applied when the scene is entered; a scene without one gets the defaults.
// Game code may change them at any time:
//
//   RenderSettings::Active().fogColor = {0.3f, 0.3f, 0.35f};
//   RenderSettings::Active().skyboxMaterial()->SetColor("_Tint", {0.4f, 0.4f, 0.45f}); // storm
//
// skyboxMaterial() is this scene's own copy of the sky material (made on first call), so a
// darkened sky does not carry into the next scene.
#pragma once

#include <memory>

#include "platform/assets/Assets.h"
#include "platform/math/Color.h"
#include "platform/render/ColorGrade.h"
#include "platform/reflect/Registrar.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace platform {

struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0; // per metre; > 0 makes the fog exponential-squared and the distances unused
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    AssetRef<Material> skybox; // a material with the Sky shader; none: cameras that clear to the sky use their colour
    ColorGrade grade;

    // The sky as drawn: the scene's copy of `skybox`, or nullptr without one.
    Material* skyboxMaterial();
    const Material* skyboxMaterialOrNull() const {
        return skyInstance_ ? skyInstance_.get() : skybox.get();
    }
    void SetSkybox(const AssetRef<Material>& m) {
        skybox = m;
        skyInstance_.reset();
    }

    static RenderSettings& Active();
    static void ResetToDefaults();

private:
    std::shared_ptr<Material> skyInstance_;
};

// The scene's settings, applied to RenderSettings::Active() when the scene is entered (and
// when the component is enabled later).
class SceneRenderSettings : public Component {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    AssetRef<Material> skybox;
    float exposure = 1;
    float contrast = 1;
    float saturation = 1;
    Color colorTint{1, 1, 1, 1};
    float toneMapping = 0;

    void Apply() const;
    void OnEnable() override { Apply(); }

    static void Reflect(Registrar<SceneRenderSettings>& r) {
        r.Field<&SceneRenderSettings::fog>("fog")
            .Field<&SceneRenderSettings::fogColor>("fogColor")
            .Field<&SceneRenderSettings::fogStartDistance>("fogStartDistance")
            .Field<&SceneRenderSettings::fogEndDistance>("fogEndDistance")
            .Field<&SceneRenderSettings::fogDensity>("fogDensity")
            .Field<&SceneRenderSettings::ambientLight>("ambientLight")
            .Field<&SceneRenderSettings::skybox>("skybox")
            .Field<&SceneRenderSettings::exposure>("exposure")
            .Field<&SceneRenderSettings::contrast>("contrast")
            .Field<&SceneRenderSettings::saturation>("saturation")
            .Field<&SceneRenderSettings::colorTint>("colorTint")
            .Field<&SceneRenderSettings::toneMapping>("toneMapping");
    }
};

} // namespace platform
