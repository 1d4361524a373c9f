/*
 * Turns a wheel's entry into one tween of another object. No state is kept, and because the target
 * is an absolute position, a repeat entry ends in the same place instead of moving further.
 */
#include "world/Moveto.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Moveto::Reflect(Registrar<Moveto>& r) {
    r.Field<&Moveto::Moveobj>("Moveobj")
        .Field<&Moveto::Moveaxis>("Moveaxis")
        .Field<&Moveto::Timetofinish>("Timetofinish")
        .Field<&Moveto::Movevalue>("Movevalue");
}

void Moveto::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsWheelByName(other)) {
        return;
    }
    GameObject* target = setpiece::Need(*this, Moveobj, "Moveobj");
    const uint8_t axis = setpiece::AxisNamed(*this, Moveaxis, "Moveaxis");
    // An axis of 0 means none was named, and nothing moves.
    if (target && axis) {
        Tween::MoveAxes(*target, axis, setpiece::OnAxis(axis, Movevalue), Timetofinish)
            .setEase(Ease::EaseInExpo);
    }
}

} // namespace game
