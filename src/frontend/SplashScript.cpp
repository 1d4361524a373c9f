#include "frontend/SplashScript.h"

#include "core/GameSettings.h"

namespace game {

using namespace platform;

namespace {

void OpenSetting(const std::string& key, const std::string& consequence) {
    const std::string url = SettingText(key, consequence);
    if (!url.empty()) {
        System().OpenURL(url);
    }
}

} // namespace

void SplashScript::Reflect(Registrar<SplashScript>& r) {
    r.Field<&SplashScript::PrivacyPopUp>("PrivacyPopUp")
        .Method<&SplashScript::goTerms>("goTerms")
        .Method<&SplashScript::goPrivacy>("goPrivacy")
        .Method<&SplashScript::Accept>("Accept")
        .Method<&SplashScript::LoadNext>("LoadNext");
}

void SplashScript::Start() {
    if (Prefs().HasKey(kPrivacyKey)) {
        StartCoroutine("LoadNext");
        return;
    }
    GameObject* popUp = PrivacyPopUp.get();
    if (!popUp) {
        // Without its pop-up the splash would hold the player for ever.
        LogError(World::PathOf(gameObject()) +
                 ": SplashScript.PrivacyPopUp is not set; going on to the menu");
        StartCoroutine("LoadNext");
        return;
    }
    popUp->SetActive(true);
    // Written before the player answers: the notice is shown once, even to a player who quits here.
    Prefs().SetInt(kPrivacyKey, 1);
}

void SplashScript::goTerms() {
    OpenSetting("termsUrl", "the terms of use cannot be opened");
}

void SplashScript::goPrivacy() {
    OpenSetting("privacyPolicyUrl", "the privacy policy cannot be opened");
}

void SplashScript::Accept() {
    StartCoroutine("LoadNext");
}

Routine SplashScript::LoadNext() {
    co_await WaitForSeconds(0.3);
    SceneManager::LoadScene("Menu");
}

} // namespace game
