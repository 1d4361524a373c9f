// A bridge span held in place by its rigid bodies' constraints, released when a body named
// "Fallobj" collides with it (by the other body's object name, or the name of the collider
// that touched): every constraint of its own body and of `Fallingobject`'s body is cleared, so
// both fall and tumble.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Fallbridge : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Fallingobject; // carries a Rigidbody

    static void Reflect(platform::Registrar<Fallbridge>& r);

    void OnCollisionEnter(const platform::Collision& collision) override;
};

} // namespace game
