/*
 * Blinks a Light through two methods that keep scheduling each other by name, with Start choosing
 * which one runs first.
 */
#include "world/BlinkingLight.h"

namespace game {

using namespace platform;

void BlinkingLight::Reflect(Registrar<BlinkingLight>& r) {
    r.Field<&BlinkingLight::is_Odd>("is_Odd")
        .Method<&BlinkingLight::BlinkON>("BlinkON")
        .Method<&BlinkingLight::BlinkOFF>("BlinkOFF");
}

void BlinkingLight::Start() {
    light_ = GetComponent<Light>();
    if (!light_) {
        LogError(World::PathOf(gameObject()) + ": BlinkingLight: no Light on the object; it stays dark");
        // Leaves before any Invoke, so the blinking cycle does not begin.
        return;
    }
    // Odd lights are on from 0 to 0.1 s and again from 5.1 s; the others are first on from 5 to
    // 5.1 s.
    if (is_Odd) {
        Switch(true);
        Invoke("BlinkOFF", kOnSeconds);
    } else {
        // Dark until its first flash, however the scene data left the Light.
        Switch(false);
        Invoke("BlinkON", kOffSeconds);
    }
}

void BlinkingLight::BlinkON() {
    Switch(true);
    Invoke("BlinkOFF", kOnSeconds);
}

void BlinkingLight::BlinkOFF() {
    Switch(false);
    Invoke("BlinkON", kOffSeconds);
}

void BlinkingLight::Switch(bool on) {
    // Fetched afresh on each switch; if the Light is gone the switch is skipped, while the cycle
    // goes on.
    if (Light* l = light_.get()) {
        l->SetEnabled(on);
    }
}

} // namespace game
