// Slides `Moveobj` on one axis to `Movevalue` (world terms) over `Timetofinish` seconds when
// the vehicle's "front wheel" or "rear wheel" enters this trigger volume; every entry again.
#pragma once

#include <string>

#include "platform/Behaviours.h"

namespace game {

class Moveto : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Moveobj;
    std::string Moveaxis;
    float Timetofinish = 0;
    float Movevalue = 0;

    static void Reflect(platform::Registrar<Moveto>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
