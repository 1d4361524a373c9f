/*
 * Turns the object each frame while a flag shared by all instances is set.
 */
#include "world/BridgeAnimation.h"

namespace game {

using namespace platform;

void BridgeAnimation::Reflect(Registrar<BridgeAnimation>& r) {
    r.Field<&BridgeAnimation::rotation_factor>("rotation_factor")
        .Field<&BridgeAnimation::is_negative>("is_negative")
        .Method<&BridgeAnimation::StartAnimation>("StartAnimation")
        .Static<&BridgeAnimation::is_animating>("is_animating");
}

void BridgeAnimation::Update() {
    if (!is_animating) {
        return;
    }
    // With rotation_factor 10 and a 0.02 s frame, false turns the part by -0.2 degrees and true by
    // +0.2.
    const float sign = is_negative ? 1.0f : -1.0f;
    transform().Rotate({0, 0, sign * rotation_factor * Time::deltaTime()}, Space::Self);
}

} // namespace game
