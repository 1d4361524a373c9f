// A ship's wheel that spins while a screen waits: turns its object about its own forward axis
// at 300 degrees per second of game time.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class loadingWheel : public platform::Behaviour {
public:
    static void Reflect(platform::Registrar<loadingWheel>&) {}
    void Update() override;
};

} // namespace game
