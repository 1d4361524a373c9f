// Spins its object about its own vertical axis at a steady rate in game time; scenery uses it
// for ambient motion, and the plane's crash enables it for a few seconds.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class AutoRotator : public platform::Behaviour {
public:
    int speed = 10; // degrees per second

    static void Reflect(platform::Registrar<AutoRotator>& r);

    void Update() override;
};

} // namespace game
