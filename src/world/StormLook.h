// The level's weather look: blends the sun, ambient light, fog, sky colours and sea colours
// from the scene's calm values to a dark storm as the ocean's wave scale rises from
// `calmWaveScale` to `stormWaveScale`, and lifts them all with the lightning's flashes
// (LightningFlash::Level). Works on the scene's own copies of the sky and sea materials, so
// the next scene starts with its own look; the sky's "_Tint" is left to the camera behaviour
// that owns it.
#pragma once

#include <memory>

#include "platform/Behaviours.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace game {

class StormLook : public platform::Behaviour {
public:
    platform::Ref<platform::Light> sun; // unset: the scene's first directional light
    float calmWaveScale = 1;
    float stormWaveScale = 5;
    platform::Color stormSunColor{0.55f, 0.58f, 0.66f, 1};
    float stormSunIntensity = 0.45f;
    platform::Color stormAmbient{0.17f, 0.18f, 0.22f, 1};
    platform::Color stormFog{0.27f, 0.29f, 0.33f, 1};
    float stormFogEnd = 520;
    platform::Color stormSky{0.2f, 0.23f, 0.28f, 1};
    platform::Color stormHorizon{0.36f, 0.38f, 0.42f, 1};
    platform::Color stormGround{0.14f, 0.16f, 0.19f, 1};
    platform::Color stormSeaDeep{0.02f, 0.06f, 0.08f, 1};
    platform::Color stormSeaShallow{0.13f, 0.2f, 0.22f, 1};
    platform::Color flashColor{0.78f, 0.85f, 1, 1}; // the light a flash adds
    float flashStrength = 0.45f;

    static void Reflect(platform::Registrar<StormLook>& r);

    // 0 calm … 1 full storm, from the wave scale as of the last frame.
    float storm() const { return storm_; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Look {
        platform::Color sunColor;
        float sunIntensity = 1;
        platform::Color ambient, fog;
        float fogEnd = 300;
        platform::Color sky, horizon, ground, seaDeep, seaShallow;
    };
    void Apply(const Look& look, float flash);

    Look calm_, stormLook_;
    bool hasSky_ = false;
    platform::Material* sea_ = nullptr;
    std::shared_ptr<platform::Material> seaCopy_;
    float storm_ = 0;
};

} // namespace game
