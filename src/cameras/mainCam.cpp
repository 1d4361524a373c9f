/*
 * Each frame turns the x part of the camera's quaternion into a grey level and writes it to the
 * sky material's tint. The night flag is set after it is used, so a change of pitch shows one
 * frame later.
 */
#include "cameras/mainCam.h"

#include <cmath>

#include "platform/render/RenderSettings.h"

namespace game {

using namespace platform;

void mainCam::Reflect(Registrar<mainCam>& r) {
    r.Field<&mainCam::_sky>("_sky").Field<&mainCam::xFactor>("xFactor").Field<&mainCam::isNight>("isNight");
}

Material* mainCam::Sky() {
    RenderSettings& settings = RenderSettings::Active();
    if (!_sky || (settings.skybox && settings.skybox.asset == _sky.asset)) {
        return settings.skyboxMaterial();
    }
    return _sky.get();
}

void mainCam::Tint(Color c) {
    if (Material* sky = Sky()) {
        sky->SetColor("_Tint", c);
    }
}

void mainCam::Start() {
    if (!Sky()) {
        LogWarning("mainCam on " + gameObject().name() + ": no _sky and the scene has no sky material to tint");
    }
    if (!isNight) {
        // The brightness goes with the white, or a camera held level would turn it black at once.
        xFactor = 1;
        Tint(Color::White());
    }
}

void mainCam::Update() {
    // By day an |x| of 0.25 or 0.75 gives a brightness of 0.5. At exactly 0, 0.5 or 1 no branch
    // runs and xFactor keeps its last value.
    const float q = transform().rotation().x;
    const float a = std::fabs(q);
    if (isNight) {
        xFactor = 0;
    } else if (q != 0 && a < 0.5f) {
        xFactor = 2 * a;
    } else if (a > 0.5f && a < 1) {
        xFactor = 2 * (1 - a);
    }
    const float pitch = transform().eulerAngles().x;
    isNight = pitch > 270 && pitch < 360;
    Tint({xFactor, xFactor, xFactor, 1});
}

} // namespace game
