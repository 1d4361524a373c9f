/*
 * On a front-wheel entry, moves one referenced object to a fixed target over one second.
 */
#include "world/Animation2_3.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation2_3::Reflect(Registrar<Animation2_3>& r) {
    r.Field<&Animation2_3::curveanim>("curveanim");
}

void Animation2_3::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    // The field name goes along with the reference; a null result skips the move.
    if (GameObject* curve = setpiece::Need(*this, curveanim, "curveanim")) {
        Tween::Move(*curve, {9.047461f, 85.91605f, -4.786154f}, 1);
    }
}

} // namespace game
