/*
 * On a front-wheel entry, looks up two objects by name and starts their tweens, skipping one that
 * is not found.
 */
#include "world/Animation3.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation3::Reflect(Registrar<Animation3>&) {}

void Animation3::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    if (GameObject* curve = setpiece::FindNamed(*this, "curveRight2")) {
        Tween::Move(*curve, {69.98221f, 115.0199f, -5.111698f}, 1).setEase(Ease::Linear);
    }
    if (GameObject* turn = setpiece::FindNamed(*this, "curveRot")) {
        // Move and rotation both last 0.5 s, so the piece stops turning as it arrives, halfway
        // through the curve's 1 s slide.
        Tween::Move(*turn, {91.03265f, 47.7346f, -4.831588f}, 0.5f).setEase(Ease::Linear);
        Tween::Rotate(*turn, {300, 270, 90}, 0.5f);
    }
}

} // namespace game
