/*
 * Lets a target panel stand for four seconds and then springs it down to scale 0 with a sound.
 * Both routines end in ShrinkAway; showTarget differs only in playing a sound at the start.
 */
#include "level_ui/TargetScript.h"

#include "core/SoundManager.h"

namespace game {

using namespace platform;
using Sounds = SoundManager::Sounds;

namespace {

constexpr double kStandSeconds = 4;

} // namespace

void TargetScript::Reflect(Registrar<TargetScript>& r) {
    r.Method<&TargetScript::showTarget>("showTarget")
        .Method<&TargetScript::showTargetText>("showTargetText")
        .Method<&TargetScript::disableTargetPopUp>("disableTargetPopUp");
}

Routine TargetScript::showTarget() {
    SoundManager::Play(Sounds::INGAMEPOPUP);
    co_await WaitForSeconds(kStandSeconds);
    ShrinkAway();
}

Routine TargetScript::showTargetText() {
    co_await WaitForSeconds(kStandSeconds);
    ShrinkAway();
}

// The panel stays in the scene at scale 0.
void TargetScript::disableTargetPopUp() {}

// The tween calls disableTargetPopUp by name, so that method stays registered in Reflect although
// its body is empty.
void TargetScript::ShrinkAway() {
    Tween::Scale(gameObject(), {0, 0, 0}, 0.5f)
        .setDelay(0.5f)
        .setSpeed(7)
        .setEase("spring")
        .setOnComplete("disableTargetPopUp");
    SoundManager::Play(Sounds::POPUP);
}

} // namespace game
