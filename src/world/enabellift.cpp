#include "world/enabellift.h"

#include "world/Loopmove.h"
#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void enabellift::Reflect(Registrar<enabellift>& r) {
    r.Field<&enabellift::Liftbase>("Liftbase");
}

void enabellift::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsWheelByName(other)) {
        return;
    }
    GameObject* lift = setpiece::Need(*this, Liftbase, "Liftbase");
    if (!lift) {
        return;
    }
    if (auto* mover = lift->GetComponent<Loopmove>()) {
        mover->SetEnabled(true);
    } else {
        LogWarning("enabellift on " + gameObject().name() + ": Liftbase " + lift->name() +
                   " has no Loopmove");
    }
}

} // namespace game
