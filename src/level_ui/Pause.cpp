/*
 * Animates the pause panel and switches game time off and on around it. Enabling the object starts
 * four staggered pop-in tweens, and the last one calls pauseGame by name when it completes.
 * Resume, Retry and Exit first have to withdraw that pending call, which is why the pop-in's tween
 * ids are kept.
 */
#include "level_ui/Pause.h"

namespace game {

using namespace platform;

namespace {

constexpr float kSpeed = 3;
constexpr Vec3 kShown{1, 1, 1};
constexpr Vec3 kHidden{0, 0, 0};

} // namespace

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

// Ids left from an earlier opening are dropped first, so the list holds this pop-in alone.
void Pause::OnEnable() {
    CancelPopIn();
    ScaleTo(PauseMenu, "PauseMenu", kShown, 0.3f, true);
    ScaleTo(homeBtn, "homeBtn", kShown, 0.6f, true);
    ScaleTo(retryBtn, "retryBtn", kShown, 0.8f, true);
    // The game keeps running until the resume button is fully in.
    ScaleTo(resumeBtn, "resumeBtn", kShown, 1, true, "pauseGame");
}

void Pause::pauseGame() {
    Time::SetTimeScale(0);
}

void Pause::Resume() {
    Time::SetTimeScale(1);
    // A resume pressed while the panel still pops in must not be undone by the pop-in's
    // pause arriving afterwards, nor fight the shrink.
    CancelPopIn();
    ScaleTo(PauseMenu, "PauseMenu", kHidden, 0.1f, false);
    ScaleTo(homeBtn, "homeBtn", kHidden, 0.1f, false);
    ScaleTo(retryBtn, "retryBtn", kHidden, 0.1f, false);
    // The object is switched off by the last button's completion call, after the shrink has been
    // seen.
    ScaleTo(resumeBtn, "resumeBtn", kHidden, 0.1f, false, "resumeGame");
}

void Pause::resumeGame() {
    gameObject().SetActive(false);
}

void Pause::Retry() {
    // Cancelling comes first, or a late pauseGame could set the time scale back to 0.
    CancelPopIn();
    Time::SetTimeScale(1);
    SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

void Pause::Exit() {
    CancelPopIn();
    Time::SetTimeScale(1);
    SceneManager::LoadScene("Menu");
}

void Pause::ScaleTo(const ObjectRef& object, const char* field, Vec3 to, float delay, bool popIn,
                    const char* onComplete) {
    GameObject* o = object.get();
    if (!o) {
        LogError(World::PathOf(gameObject()) + ": Pause." + field + " is not set; it is not animated");
        return;
    }
    TweenRef tween = Tween::Scale(*o, to, 0).setDelay(delay).setSpeed(kSpeed).setEase("easeOutElastic");
    if (onComplete) {
        // The tween runs on the button, but the method to call lives on the panel's object.
        tween.setCallbackTarget(gameObject()).setOnComplete(onComplete);
    }
    const uint32_t id = tween.id();
    // Shrink tweens are not recorded, so CancelPopIn leaves them running.
    if (popIn) {
        popIn_.push_back(id);
    }
}

void Pause::CancelPopIn() {
    for (uint32_t id : popIn_) {
        Tween::Cancel(id);
    }
    popIn_.clear();
}

} // namespace game
