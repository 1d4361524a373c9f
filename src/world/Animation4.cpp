/*
 * On a front-wheel entry, starts one delayed move of a referenced object to a fixed target.
 */
#include "world/Animation4.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation4::Reflect(Registrar<Animation4>& r) {
    r.Field<&Animation4::cubemove>("cubemove");
}

void Animation4::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    if (GameObject* cube = setpiece::Need(*this, cubemove, "cubemove")) {
        // The 1 s delay and 2 s slide add up: the block arrives 3 s after the wheel enters.
        Tween::Move(*cube, {112.2627f, 60.71103f, -4.770049f}, 2).setDelay(1).setEase(Ease::Linear);
    }
}

} // namespace game
