// On a trigger volume along the course: each time the level's "SpeedBoat" passes through it,
// the throttle lever comes up and, two seconds later, the tutorial overlay (while it still
// exists) reveals the rest of the HUD with a notification.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class CheckCollision : public platform::Behaviour {
public:
    static void Reflect(platform::Registrar<CheckCollision>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void displayUI();

private:
    // The overlay removes itself a second into the level, but its throttle group is a HUD
    // object that stays: kept from the first frame, while the overlay is still there.
    platform::Ref<platform::GameObject> throttle_;
};

} // namespace game
