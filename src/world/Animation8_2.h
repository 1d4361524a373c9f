// A ramp, found by name ("ramp") and hidden on the first frame, that appears when the
// vehicle's front wheel (tag "Frontwheel") enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation8_2 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> ramp;

    static void Reflect(platform::Registrar<Animation8_2>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
