/*
 * On a front-wheel entry, starts one two-second move for each of two referenced objects, towards
 * fixed targets.
 */
#include "world/Animation2.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation2::Reflect(Registrar<Animation2>& r) {
    r.Field<&Animation2::curveleft2>("curveleft2").Field<&Animation2::curverot>("curverot");
}

void Animation2::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    if (GameObject* curve = setpiece::Need(*this, curveleft2, "curveleft2")) {
        Tween::Move(*curve, {67.234f, 61.29729f, -4.735123f}, 2);
    }
    // Checked apart from the curve, so one missing reference does not stop the other piece from
    // moving. Only this move asks for linear easing.
    if (GameObject* turn = setpiece::Need(*this, curverot, "curverot")) {
        Tween::Move(*turn, {90.61884f, 51.54366f, 43.32632f}, 2).setEase(Ease::Linear);
    }
}

} // namespace game
