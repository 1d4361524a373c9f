// A lever that falls over with its gear turning when a body named "front wheel" collides with
// this collider (by the other body's object name, or the name of the collider that touched):
// `Fallobj` bounces on `Axis` to `Value` degrees and `Gear` turns to y = −90 degrees, both over
// `timetofinish` seconds, in world terms.
#pragma once

#include <string>

#include "platform/Behaviours.h"

namespace game {

class Falloncollision : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Fallobj;
    platform::Ref<platform::GameObject> Gear;
    std::string Axis;
    float Value = 0;
    float timetofinish = 2;

    static void Reflect(platform::Registrar<Falloncollision>& r);

    void OnCollisionEnter(const platform::Collision& collision) override;
};

} // namespace game
