// Keeps its object on the ship the garage is showing, so that a camera orbiting this object
// turns about whichever ship is on screen.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class ShownShipPivot : public platform::Behaviour {
public:
    static void Reflect(platform::Registrar<ShownShipPivot>&) {}
    void LateUpdate() override;
};

} // namespace game
