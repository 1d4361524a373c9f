// Four platforms that slide into a row one after another (their z kept) when the vehicle's
// front wheel (tag "Frontwheel") enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation5 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> platform2;
    platform::Ref<platform::GameObject> platform3;
    platform::Ref<platform::GameObject> platform4;
    platform::Ref<platform::GameObject> platform5;

    static void Reflect(platform::Registrar<Animation5>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
