// A trigger volume that wakes the rival ship: when the player's ship ("Player" in its object's
// name, as template copies are named "Player1(Clone)") enters, the BoatController of the object
// named "AIShip" is enabled.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class AiTrigger : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider& other) override;

private:
    bool warnedNoRival_ = false;
};

} // namespace game
