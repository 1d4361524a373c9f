// Starts a lift: when the vehicle's "front wheel" or "rear wheel" enters this trigger volume,
// the Loopmove on `Liftbase` (which holds itself still from its first frame) is enabled.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class enabellift : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Liftbase;

    static void Reflect(platform::Registrar<enabellift>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
