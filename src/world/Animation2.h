// A curve and its turning piece that slide into place when the vehicle's front wheel (tag
// "Frontwheel") enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation2 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> curveleft2;
    platform::Ref<platform::GameObject> curverot;

    static void Reflect(platform::Registrar<Animation2>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
