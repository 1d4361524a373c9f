// Turns a medal star (or any pick-up) about its own axes so that it catches the eye.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class StarRotation : public platform::Behaviour {
public:
    int x_rot = 0; // degrees per second
    int y_rot = 0;
    int z_rot = 0;

    static void Reflect(platform::Registrar<StarRotation>& r);

    void Update() override;
};

} // namespace game
