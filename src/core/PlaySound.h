// Lets scene data (buttons, animation events) play two sounds of the scene's sound manager.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class PlaySound : public platform::Behaviour {
public:
    void playSwishSound();
    void playChungSound();
    static void Reflect(platform::Registrar<PlaySound>& r);
};

} // namespace game
