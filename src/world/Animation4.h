// A block that slides into place a second after the vehicle's front wheel (tag "Frontwheel")
// enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation4 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> cubemove;

    static void Reflect(platform::Registrar<Animation4>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
