// A spinner for waiting screens: turns its interface rectangle anticlockwise at 100 degrees
// per second of game time.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class LoadingRotate : public platform::Behaviour {
public:
    static void Reflect(platform::Registrar<LoadingRotate>&) {}
    void Update() override;
};

} // namespace game
