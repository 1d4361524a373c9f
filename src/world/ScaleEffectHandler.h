// Pops an object in from nothing each time it is enabled: its scale grows from 0 to 1 over
// `scaleTime` after `scaleDelay` (easeOutExpo). An Animator named in `anim` is held off while
// the pop-in runs, so that its own scale keys do not fight the tween, and let go at the end.
// Enabling again while a pop-in is under way starts over from 0.
#pragma once

#include "platform/Behaviours.h"
#include "platform/anim/Animator.h"

namespace game {

class ScaleEffectHandler : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> anim; // may be null
    float scaleTime = 0;
    float scaleDelay = 0;

    static void Reflect(platform::Registrar<ScaleEffectHandler>& r);

    void OnEnable() override;
    void ScaleComplete();
};

} // namespace game
