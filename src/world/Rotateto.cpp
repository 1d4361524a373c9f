/*
 * Two physics callbacks lead into Tip, which reads the target and axis from scene data and starts
 * one tween. No state is kept between contacts, so each matching contact starts a tween of its
 * own.
 */
#include "world/Rotateto.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Rotateto::Reflect(Registrar<Rotateto>& r) {
    r.Field<&Rotateto::Objecttorotate>("Objecttorotate")
        .Field<&Rotateto::Rotatevalue>("Rotatevalue")
        .Field<&Rotateto::Rotateaxis>("Rotateaxis")
        .Field<&Rotateto::Iscollision>("Iscollision")
        .Field<&Rotateto::Timetofall>("Timetofall")
        .Field<&Rotateto::Easetyping>("Easetyping");
}

void Rotateto::OnTriggerEnter(Collider& other) {
    if (setpiece::IsNamed(other, "front wheel")) {
        Tip();
    }
}

void Rotateto::OnCollisionEnter(const Collision& collision) {
    if (Iscollision && setpiece::CollidedWith(collision, "front wheel")) {
        Tip();
    }
}

void Rotateto::Tip() {
    // Both lookups run before either result is tested, so a set piece with both fields wrong logs
    // both. An axis of 0 means the name was not recognised.
    GameObject* target = setpiece::Need(*this, Objecttorotate, "Objecttorotate");
    const uint8_t axis = setpiece::AxisNamed(*this, Rotateaxis, "Rotateaxis");
    if (target && axis) {
        // An unknown easing name is logged by the tween, which keeps its default.
        Tween::RotateAxes(*target, axis, setpiece::OnAxis(axis, Rotatevalue), Timetofall).setEase(Easetyping);
    }
}

} // namespace game
