/*
 * Forwards two parameterless methods to the static SoundManager::Play, registered by name so that
 * scene data can call them; without a manager they do nothing.
 */
#include "core/PlaySound.h"

#include "core/SoundManager.h"

namespace game {

void PlaySound::Reflect(platform::Registrar<PlaySound>& r) {
    r.Method<&PlaySound::playSwishSound>("playSwishSound").Method<&PlaySound::playChungSound>("playChungSound");
}

void PlaySound::playSwishSound() {
    SoundManager::Play(SoundManager::Sounds::POPUP);
}

void PlaySound::playChungSound() {
    SoundManager::Play(SoundManager::Sounds::CHUNG);
}

} // namespace game
