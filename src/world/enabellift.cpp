/*
 * Start switches the lift's Loopmove off, and a wheel entering the trigger switches it on; both
 * find it afresh through Mover.
 */
#include "world/enabellift.h"

#include "world/Loopmove.h"
#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void enabellift::Reflect(Registrar<enabellift>& r) {
    r.Field<&enabellift::Liftbase>("Liftbase");
}

// Only Start asks for the missing-Loopmove warning, so wheel contacts do not repeat it. An unset
// Liftbase is logged by Need on either path.
Loopmove* enabellift::Mover(bool warn) {
    GameObject* lift = setpiece::Need(*this, Liftbase, "Liftbase");
    auto* mover = lift ? lift->GetComponent<Loopmove>() : nullptr;
    if (lift && !mover && warn) {
        LogWarning("enabellift on " + gameObject().name() + ": Liftbase " + lift->name() +
                   " has no Loopmove");
    }
    return mover;
}

void enabellift::Start() {
    if (Loopmove* mover = Mover(true)) {
        mover->SetEnabled(false);
    }
}

void enabellift::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsWheelByName(other)) {
        return;
    }
    if (Loopmove* mover = Mover(false)) {
        mover->SetEnabled(true);
    }
}

} // namespace game
