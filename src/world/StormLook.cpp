/*
 * Start records the scene's calm look and gathers the storm fields into a second one. LateUpdate
 * then turns the ocean's wave scale into a blend factor, mixes the two looks and hands the result
 * to Apply, which adds the flash and writes it out. Each frame starts from the stored looks and
 * not from the values last written, so neither blend nor flash builds up.
 */
#include "world/StormLook.h"

#include <algorithm>

#include "platform/render/OceanRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/water/Ocean.h"
#include "world/LightningFlash.h"

namespace game {

using namespace platform;

namespace {

// Adds light channel by channel, capped at 1, and keeps the alpha of `c`: 0.9 plus 0.2 gives 1.
Color Add(Color c, Color light, float amount) {
    return {std::min(1.0f, c.r + light.r * amount), std::min(1.0f, c.g + light.g * amount),
            std::min(1.0f, c.b + light.b * amount), c.a};
}

} // namespace

void StormLook::Reflect(Registrar<StormLook>& r) {
    r.Field<&StormLook::sun>("sun")
        .Field<&StormLook::calmWaveScale>("calmWaveScale")
        .Field<&StormLook::stormWaveScale>("stormWaveScale")
        .Field<&StormLook::stormSunColor>("stormSunColor")
        .Field<&StormLook::stormSunIntensity>("stormSunIntensity")
        .Field<&StormLook::stormAmbient>("stormAmbient")
        .Field<&StormLook::stormFog>("stormFog")
        .Field<&StormLook::stormFogEnd>("stormFogEnd")
        .Field<&StormLook::stormSky>("stormSky")
        .Field<&StormLook::stormHorizon>("stormHorizon")
        .Field<&StormLook::stormGround>("stormGround")
        .Field<&StormLook::stormSeaDeep>("stormSeaDeep")
        .Field<&StormLook::stormSeaShallow>("stormSeaShallow")
        .Field<&StormLook::flashColor>("flashColor")
        .Field<&StormLook::flashStrength>("flashStrength");
}

void StormLook::Start() {
    // A sun set in the scene wins. The search may also find none, so later uses test the
    // reference.
    if (!sun) {
        for (Light* light : FindObjectsOfType<Light>()) {
            if (light->lightType == LightType::Directional && light->enabled()) {
                sun = light;
                break;
            }
        }
    }
    // These reads must come before the first Apply, which overwrites the same settings; read
    // later, a blended look would be taken for the calm one.
    RenderSettings& settings = RenderSettings::Active();
    calm_.ambient = settings.ambientLight;
    calm_.fog = settings.fogColor;
    calm_.fogEnd = settings.fogEndDistance;
    if (const Light* light = sun.get()) {
        calm_.sunColor = light->color;
        calm_.sunIntensity = light->intensity;
    }
    if (Material* sky = settings.skyboxMaterial()) {
        hasSky_ = true;
        calm_.sky = sky->GetColor("_SkyColor");
        calm_.horizon = sky->GetColor("_HorizonColor");
        calm_.ground = sky->GetColor("_GroundColor");
    }
    Ocean* ocean = Ocean::Active();
    OceanRenderer* water = ocean ? ocean->GetComponent<OceanRenderer>() : nullptr;
    if (water && water->seaMaterial.get()) {
        // The renderer gets a copy under the same asset name, so the colours written later stay
        // off the original. seaCopy_ shares ownership, which keeps the raw pointer sea_ valid even
        // if the renderer is given another material.
        seaCopy_ = std::make_shared<Material>(*water->seaMaterial.get());
        water->seaMaterial = AssetRef<Material>(water->seaMaterial.name, seaCopy_);
        sea_ = seaCopy_.get();
        calm_.seaDeep = sea_->GetColor("_Color");
        calm_.seaShallow = sea_->GetColor("_ShallowColor");
    }
    // The values must follow the member order of Look. They are taken once, so changing a storm
    // colour field after Start has no effect on the blend.
    stormLook_ = {stormSunColor, stormSunIntensity, stormAmbient, stormFog, stormFogEnd, stormSky,
                  stormHorizon,  stormGround,       stormSeaDeep, stormSeaShallow};
}

void StormLook::LateUpdate() {
    const Ocean* ocean = Ocean::Active();
    const float span = stormWaveScale - calmWaveScale;
    // With the defaults 1 and 5, a wave scale of 3 gives (3 - 1) / 4 = 0.5. Without an ocean, or
    // with a span that is not positive, the look stays calm and nothing is divided by zero.
    storm_ = ocean && span > 0 ? std::clamp((ocean->waveScale - calmWaveScale) / span, 0.0f, 1.0f) : 0;
    auto mix = [this](Color a, Color b) { return Color::Lerp(a, b, storm_); };
    Look look;
    look.sunColor = mix(calm_.sunColor, stormLook_.sunColor);
    look.sunIntensity = calm_.sunIntensity + (stormLook_.sunIntensity - calm_.sunIntensity) * storm_;
    look.ambient = mix(calm_.ambient, stormLook_.ambient);
    look.fog = mix(calm_.fog, stormLook_.fog);
    look.fogEnd = calm_.fogEnd + (stormLook_.fogEnd - calm_.fogEnd) * storm_;
    look.sky = mix(calm_.sky, stormLook_.sky);
    look.horizon = mix(calm_.horizon, stormLook_.horizon);
    look.ground = mix(calm_.ground, stormLook_.ground);
    look.seaDeep = mix(calm_.seaDeep, stormLook_.seaDeep);
    look.seaShallow = mix(calm_.seaShallow, stormLook_.seaShallow);
    Apply(look, LightningFlash::Level() * flashStrength);
}

// Each target takes its own share of the flash. A lightning level of 1 at the default strength
// 0.45 adds 0.675 to the sun's intensity and 0.27 of the flash colour to the ambient light.
void StormLook::Apply(const Look& look, float flash) {
    RenderSettings& settings = RenderSettings::Active();
    settings.ambientLight = Add(look.ambient, flashColor, 0.6f * flash);
    settings.fogColor = Add(look.fog, flashColor, 0.5f * flash);
    settings.fogEndDistance = look.fogEnd;
    if (Light* light = sun.get()) {
        light->color = Color::Lerp(look.sunColor, flashColor, flash);
        light->intensity = look.sunIntensity + 1.5f * flash;
    }
    // hasSky_ is set only if Start found a sky, so one that appears later is not painted from calm
    // colours that were never read.
    if (Material* sky = hasSky_ ? settings.skyboxMaterial() : nullptr) {
        sky->SetColor("_SkyColor", Add(look.sky, flashColor, 0.5f * flash));
        sky->SetColor("_HorizonColor", Add(look.horizon, flashColor, 0.6f * flash));
        sky->SetColor("_GroundColor", look.ground);
    }
    if (sea_) {
        sea_->SetColor("_Color", Add(look.seaDeep, flashColor, 0.15f * flash));
        sea_->SetColor("_ShallowColor", Add(look.seaShallow, flashColor, 0.2f * flash));
    }
}

} // namespace game
