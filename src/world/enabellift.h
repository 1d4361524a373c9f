// Starts a lift: it holds the Loopmove on `Liftbase` still from its own first frame, and enables
// it when the vehicle's "front wheel" or "rear wheel" enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Loopmove;

class enabellift : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Liftbase;

    static void Reflect(platform::Registrar<enabellift>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    Loopmove* Mover(bool warn);
};

} // namespace game
