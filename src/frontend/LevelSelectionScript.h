// The level-selection screen. So far only the level number it hands to every level scene:
// the screen itself comes later.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class LevelSelectionScript : public platform::Behaviour {
public:
    // The level being played, from 1 (level 1 is the scene "Level1"); 0 before any choice.
    static inline int levelIndexNo = 0;

    static void Reflect(platform::Registrar<LevelSelectionScript>& r);

    // Stores the chosen level where the level scenes and the front end read it.
    static void ProcessLevel(int level);
};

} // namespace game
