/*
 * Plays the pop-up's entrance each time it is enabled and turns button names into rewards, the
 * store link or closing. Coins from a video and from rating both go through AddCoins, which writes
 * the stored balance first and then has the garage, if there is one, redraw it. The stored rated
 * mark is set by Rate and read at the next opening to keep the rate button hidden.
 */
#include "frontend/SharePopUpAnimation.h"

#include "ads/AdMobAds.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/ReadXML.h"
#include "frontend/StoreLinks.h"
#include "frontend/UpgradeScript.h"

namespace game {

using namespace platform;

void SharePopUpAnimation::Reflect(Registrar<SharePopUpAnimation>& r) {
    r.Field<&SharePopUpAnimation::buttons>("buttons")
        .Method<&SharePopUpAnimation::onBtnClick>("onBtnClick")
        .Method<&SharePopUpAnimation::closeBtn>("closeBtn")
        .Method<&SharePopUpAnimation::RewardedVideoAdRewardedEvent>("RewardedVideoAdRewardedEvent");
}

void SharePopUpAnimation::OnEnable() {
    for (const ObjectRef& button : buttons) {
        if (GameObject* b = button.get()) {
            b->transform().SetLocalScale({0, 0, 0});
        }
    }
    // Slots 0 to 3 spring back to full size over 0.7 seconds; any further slot, such as kLike,
    // keeps the zero scale set above. A list shorter than four is simply skipped past its end.
    for (int slot : {kSubscribe, kWatchVideo, kRate, kFourth}) {
        if (GameObject* b = slot < static_cast<int>(buttons.size()) ? buttons[slot].get() : nullptr) {
            Tween::Scale(*b, {1, 1, 1}, 0.7f).setEase("spring");
        }
    }
    if (Prefs().GetInt(kRatedKey, 0) == 1) {
        Hide(kRate);
    }
    Hide(kSubscribe);
    Hide(kLike);
    SoundManager::Play(SoundManager::Sounds::POPUP);
}

void SharePopUpAnimation::Hide(int slot) {
    if (GameObject* b = slot < static_cast<int>(buttons.size()) ? buttons[slot].get() : nullptr) {
        b->SetActive(false);
    }
}

void SharePopUpAnimation::onBtnClick(std::string btnName) {
    if (btnName == "youTubeSubscribe") {
        Hide(kSubscribe);
    } else if (btnName == "fbLike") {
        Hide(kLike);
    } else if (btnName == "watchVideo") {
        // The reward arrives after the pop-up has closed, perhaps after the garage is gone.
        AdMobAds::ShowRewardedFor(gameObject(), "no video for coins", [] { AddCoins(kVideoCoins); });
        closeBtn();
    } else if (btnName == "rate Us") {
        Rate();
    }
}

void SharePopUpAnimation::closeBtn() {
    gameObject().SetActive(false);
}

// Static, so that a late video reward needs no living pop-up. The balance is stored before
// UpdateCoin runs, because that method reads it back from the preferences.
void SharePopUpAnimation::AddCoins(int coins) {
    const std::string key = GameManager::instance ? GameManager::instance->TotalCoins : "TotalCoins";
    Prefs().SetInt(key, Mathf::AddClamped(Prefs().GetInt(key, 0), coins));
    if (UpgradeScript* garage = UpgradeScript::instance.get()) {
        garage->UpdateCoin();
    }
}

void SharePopUpAnimation::RewardedVideoAdRewardedEvent() {
    AddCoins(kVideoCoins);
}

void SharePopUpAnimation::Rate() {
    if (ReadXML::rateme_id == "0" && StoreLinks::CanRewardForRating()) {
        // Builds the same key as the garage's LockKey(1), for example "TruckId1" without a
        // GameManager, so writing 0 unlocks the second ship. It must come before checkLocks, which
        // reads it.
        const std::string prefix = GameManager::instance ? GameManager::instance->TruckID : "TruckId";
        Prefs().SetInt(prefix + "1", 0);
        if (UpgradeScript* garage = UpgradeScript::instance.get()) {
            garage->checkLocks();
        }
        AddCoins(kRatingCoins);
    }
    const std::string url = StoreLinks::RateUrl();
    if (!url.empty()) {
        System().OpenURL(url);
    }
    Hide(kRate);
    Prefs().SetInt(kRatedKey, 1);
    closeBtn();
}

} // namespace game
