#include "level_ui/Pause.h"

namespace game {

using namespace platform;

void Pause::Reflect(Registrar<Pause>& r) {
    r.Field<&Pause::PauseMenu>("PauseMenu")
        .Field<&Pause::homeBtn>("homeBtn")
        .Field<&Pause::retryBtn>("retryBtn")
        .Field<&Pause::resumeBtn>("resumeBtn")
        .Method<&Pause::pauseGame>("pauseGame")
        .Method<&Pause::Resume>("Resume")
        .Method<&Pause::resumeGame>("resumeGame")
        .Method<&Pause::Retry>("Retry")
        .Method<&Pause::Exit>("Exit");
}

void Pause::OnEnable() {
}

void Pause::pauseGame() {
}

void Pause::Resume() {
}

void Pause::resumeGame() {
}

void Pause::Retry() {
}

void Pause::Exit() {
}

} // namespace game
