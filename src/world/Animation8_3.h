// A platform, found by name ("platform3_anim") on the first frame, that goes when the
// vehicle's front wheel (tag "Frontwheel") enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation8_3 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> platform3_anim;

    static void Reflect(platform::Registrar<Animation8_3>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
