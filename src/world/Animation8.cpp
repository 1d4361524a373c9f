/*
 * Finds an object at start, hides it, and shows it on a front-wheel entry.
 */
#include "world/Animation8.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation8::Reflect(Registrar<Animation8>& r) {
    r.Field<&Animation8::curve2_1>("curve2_1");
}

void Animation8::Start() {
    // Replaces whatever the scene data put in the field. Keeping the reference lets the trigger
    // reach the hidden object without another search.
    curve2_1 = setpiece::FindNamed(*this, "curve2_1");
    if (curve2_1) {
        curve2_1->SetActive(false);
    }
}

void Animation8::OnTriggerEnter(Collider& other) {
    if (setpiece::IsFrontWheelTag(other) && curve2_1) {
        curve2_1->SetActive(true);
    }
}

} // namespace game
