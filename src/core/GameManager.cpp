/*
 * Keeps one manager alive across scenes, seeds the stored defaults and loads scenes after a short
 * wait. Awake settles which instance survives; Start then prepares the preferences on that one
 * alone. ChangeScene runs the waiting coroutine on the survivor, or loads directly when there is
 * none.
 */
#include "core/GameManager.h"

#include "core/SaveProblemNotice.h"

namespace game {

using namespace platform;

void GameManager::captainsSpeech::Reflect(RecordFields<captainsSpeech>& r) {
    r.Field<&captainsSpeech::captainsVoiceText>("captainsVoiceText")
        .Field<&captainsSpeech::captainsArrivalVoiceText>("captainsArrivalVoiceText");
}

void GameManager::Reflect(Registrar<GameManager>& r) {
    r.Field<&GameManager::totalCoinsNumber>("totalCoinsNumber")
        .Field<&GameManager::TotalCoins>("TotalCoins")
        .Field<&GameManager::TruckID>("TruckID")
        .Field<&GameManager::deleteData>("deleteData")
        .Field<&GameManager::captainVoiceText>("captainVoiceText")
        .Method<&GameManager::changeScene>("changeScene")
        .Method<&GameManager::SeedFirstStart>("SeedFirstStart")
        .Static<&GameManager::buttonClick>("buttonClick")
        .Static<&GameManager::instance>("instance");
}

void GameManager::Awake() {
    // A scene started on its own carries a manager too; once one survives, later ones would
    // pile up with every scene change, so they step aside before doing anything.
    if (GameManager* existing = instance.get(); existing && existing != this) {
        // Start checks this flag, so a duplicate that still reaches it neither wipes nor seeds the
        // preferences.
        duplicate_ = true;
        gameObject().SetActive(false);
        Destroy(&gameObject());
        return;
    }
    GetInput().SetSleepTimeout(Input::kNeverSleep);
    DontDestroyOnLoad(&gameObject());
    instance = this;
    if (!gameObject().GetComponent<SaveProblemNotice>()) {
        gameObject().AddComponent<SaveProblemNotice>();
    }
}

void GameManager::Start() {
    if (duplicate_) {
        return;
    }
    // Wiping comes before seeding: with the coin key gone, SeedFirstStart writes the defaults
    // again.
    if (deleteData) {
        Prefs().DeleteAll();
    }
    SeedFirstStart();
}

void GameManager::SeedFirstStart() {
    PrefStore& prefs = Prefs();
    if (prefs.HasKey(TotalCoins)) {
        return;
    }
    prefs.SetInt(TotalCoins, totalCoinsNumber);
    // With the default prefix, TruckId0 is stored as 0 and TruckId1 to TruckId8 as 1.
    for (int i = 0; i <= 8; ++i) {
        prefs.SetInt(TruckID + std::to_string(i), i == 0 ? 0 : 1);
    }
}

void GameManager::ChangeScene(const std::string& sceneName) {
    if (GameManager* manager = instance.get()) {
        manager->StartCoroutine("changeScene", sceneName);
        return;
    }
    LogWarning("no GameManager in this run; \"" + sceneName + "\" is loaded without its 0.1 s wait");
    SceneManager::LoadScene(sceneName);
}

// The name is taken by value so that the coroutine frame owns it across the wait; a reference
// could outlive the caller's string.
Routine GameManager::changeScene(std::string sceneName) {
    co_await WaitForSeconds(0.1);
    SceneManager::LoadScene(sceneName);
}

} // namespace game
