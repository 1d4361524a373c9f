/*
 * Keeps a reference to an object hidden at start and activates it on a front-wheel entry.
 */
#include "world/Animation8_2.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation8_2::Reflect(Registrar<Animation8_2>& r) {
    r.Field<&Animation8_2::ramp>("ramp");
}

void Animation8_2::Start() {
    ramp = setpiece::FindNamed(*this, "ramp");
    if (ramp) {
        ramp->SetActive(false);
    }
}

void Animation8_2::OnTriggerEnter(Collider& other) {
    // If the lookup in Start found nothing, the entry is ignored.
    if (setpiece::IsFrontWheelTag(other) && ramp) {
        ramp->SetActive(true);
    }
}

} // namespace game
