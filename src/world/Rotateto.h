// Tips `Objecttorotate` on one axis to `Rotatevalue` degrees (world terms) over `Timetofall`
// seconds with the easing named by `Easetyping`, when the vehicle's "front wheel" enters this
// trigger volume, and, with `Iscollision` set, also when a body named "front wheel" collides
// with this collider. A collision counts by the other body's object name or by the name of the
// collider that touched (a part of a compound body).
#pragma once

#include <string>

#include "platform/Behaviours.h"

namespace game {

class Rotateto : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Objecttorotate;
    float Rotatevalue = 0;
    std::string Rotateaxis;
    bool Iscollision = false;
    float Timetofall = 0.5f;
    std::string Easetyping = "easeInOutQuad";

    static void Reflect(platform::Registrar<Rotateto>& r);

    void OnTriggerEnter(platform::Collider& other) override;
    void OnCollisionEnter(const platform::Collision& collision) override;

private:
    void Tip();
};

} // namespace game
