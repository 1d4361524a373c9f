// A swinging bridge part; so far only the flag, shared by every part of a scene, that the
// ship's "StartAnimation" trigger sets and clears.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class BridgeAnimation : public platform::Behaviour {
public:
    static inline bool is_animating = false;

    static void Reflect(platform::Registrar<BridgeAnimation>& r);

    void StartAnimation() { is_animating = true; }
};

} // namespace game
