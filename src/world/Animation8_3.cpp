/*
 * Finds an object at start and deactivates it on a front-wheel entry.
 */
#include "world/Animation8_3.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation8_3::Reflect(Registrar<Animation8_3>& r) {
    r.Field<&Animation8_3::platform3_anim>("platform3_anim");
}

void Animation8_3::Start() {
    // Only the reference is taken here; the object's active state is left alone until the trigger.
    platform3_anim = setpiece::FindNamed(*this, "platform3_anim");
}

void Animation8_3::OnTriggerEnter(Collider& other) {
    if (setpiece::IsFrontWheelTag(other) && platform3_anim) {
        platform3_anim->SetActive(false);
    }
}

} // namespace game
