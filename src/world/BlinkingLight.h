// A warning light that flashes for 0.1 s every 5.1 s by switching the Light on its own
// object. Odd lights flash at once, the others 5 s later, so neighbours alternate.
#pragma once

#include "platform/Behaviours.h"
#include "platform/render/Light.h"

namespace game {

class BlinkingLight : public platform::Behaviour {
public:
    static constexpr float kOnSeconds = 0.1f;
    static constexpr float kOffSeconds = 5;

    bool is_Odd = false;

    static void Reflect(platform::Registrar<BlinkingLight>& r);

    void Start() override;
    void BlinkON();
    void BlinkOFF();

private:
    void Switch(bool on);

    platform::Ref<platform::Light> light_;
};

} // namespace game
