/*
 * Starts two independent tweens from one collision, one for the lever and one for the gear, both
 * lasting timetofinish. No flag marks the event as done, so another hit starts them again towards
 * the same fixed angles.
 */
#include "world/Falloncollision.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Falloncollision::Reflect(Registrar<Falloncollision>& r) {
    r.Field<&Falloncollision::Fallobj>("Fallobj")
        .Field<&Falloncollision::Gear>("Gear")
        .Field<&Falloncollision::Axis>("Axis")
        .Field<&Falloncollision::Value>("Value")
        .Field<&Falloncollision::timetofinish>("timetofinish");
}

void Falloncollision::OnCollisionEnter(const Collision& collision) {
    if (!setpiece::CollidedWith(collision, "front wheel")) {
        return;
    }
    GameObject* lever = setpiece::Need(*this, Fallobj, "Fallobj");
    const uint8_t axis = setpiece::AxisNamed(*this, Axis, "Axis");
    // An axis of 0 means none was named: the lever then stays put, while the gear below can still
    // turn.
    if (lever && axis) {
        Tween::RotateAxes(*lever, axis, setpiece::OnAxis(axis, Value), timetofinish)
            .setEase(Ease::EaseOutBounce);
    }
    if (GameObject* gear = setpiece::Need(*this, Gear, "Gear")) {
        Tween::RotateAxes(*gear, kAxisY, {0, -90, 0}, timetofinish).setEase(Ease::EaseOutExpo);
    }
}

} // namespace game
