// Tints the sky from the attitude of the camera it rides on: "_Tint" on the sky material goes
// from white to black as the x part of the camera's rotation grows, and stays black while the
// camera looks upwards ("night"). The brightness depends on the quaternion, not on the pitch
// alone: a camera tilted down a little, or turned away from north, already darkens the sky, so
// it suits a camera held level (an intro shot, a night level), not a follow camera.
//
// `_sky` unset (or naming the scene's own sky) drives the scene's copy of its sky material
// (RenderSettings::skyboxMaterial()), so the tint shows on the sky as drawn and ends with the
// scene; any other material is tinted as shared.
#pragma once

#include "platform/Behaviours.h"
#include "platform/render/Material.h"

namespace game {

class mainCam : public platform::Behaviour {
public:
    platform::AssetRef<platform::Material> _sky;
    float xFactor = 1; // brightness of the tint, 0 black … 1 white
    bool isNight = false;

    static void Reflect(platform::Registrar<mainCam>& r);

    void Start() override;
    void Update() override;

private:
    platform::Material* Sky();
    void Tint(platform::Color c);
};

} // namespace game
