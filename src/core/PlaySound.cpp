#include "core/PlaySound.h"

#include "core/SoundManager.h"

namespace game {

void PlaySound::Reflect(platform::Registrar<PlaySound>& r) {
    r.Method<&PlaySound::playSwishSound>("playSwishSound").Method<&PlaySound::playChungSound>("playChungSound");
}

void PlaySound::playSwishSound() {
    if (SoundManager* m = SoundManager::instance.get()) {
        m->PlayOneShot(SoundManager::Sounds::POPUP);
    }
}

void PlaySound::playChungSound() {
    if (SoundManager* m = SoundManager::instance.get()) {
        m->PlayOneShot(SoundManager::Sounds::CHUNG);
    }
}

} // namespace game
