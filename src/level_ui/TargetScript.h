// A level's target pop-up panel: it stands as the scene made it for four seconds, then
// shrinks away to nothing with a pop. Scene data starts one of the two routines.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class TargetScript : public platform::Behaviour {
public:
    static void Reflect(platform::Registrar<TargetScript>& r);

    // Announced with the in-game pop-up sound first.
    platform::Routine showTarget();
    platform::Routine showTargetText();

    void disableTargetPopUp();

private:
    void ShrinkAway();
};

} // namespace game
