// A moving part of a swinging bridge. Every part of a scene turns about its own z axis while
// the shared flag is set (the ship's "StartAnimation" trigger sets it for a few seconds) and
// stays where it stops.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class BridgeAnimation : public platform::Behaviour {
public:
    int rotation_factor = 10; // degrees per second
    bool is_negative = false; // true turns by +rotation_factor, false by −rotation_factor
    static inline bool is_animating = false;

    static void Reflect(platform::Registrar<BridgeAnimation>& r);

    void Update() override;

    void StartAnimation() { is_animating = true; }
};

} // namespace game
