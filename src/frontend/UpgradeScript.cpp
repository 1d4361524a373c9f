/*
 * Runs the garage from the preferences, which hold the coin balance, the selected ship, a lock per
 * ship and the video counters. Start restores the selected ship and seeds the counters; after
 * that, button names arrive at onButtonClick, which changes the preferences or truckIndex and then
 * calls checkLocks to redraw price, button groups and counter. Rewarded videos come back later
 * through GetRewardAd. What the screen shows is derived from the stored values, so each change
 * must be written before the refresh that follows it.
 */
#include "frontend/UpgradeScript.h"

#include "ads/AdMobAds.h"
#include "core/GameEnums.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/ReadXML.h"
#include "frontend/ScreenFade.h"
#include "frontend/upgradeCameraScript.h"
#include "platform/audio/AudioSource.h"

namespace game {

using namespace platform;
using Sounds = SoundManager::Sounds;

namespace {

// Videos still to watch, per ship with a counter, written once per install.
constexpr int kFirstVideoCounts[] = {0, 3, 5, 7, 9};
// Ships 0 to 4 have counter keys; this must match the length of the table above, which Start
// indexes up to it.
constexpr int kShipsWithVideos = 5;
constexpr const char* kRateDone = "RateDone";

// Moves the camera's index by the same step as truckIndex. Both begin at the same clamped
// preference and stay equal only while every step reaches both. Gives -1 when there is no camera.
int ShownCamIndexStep(int step) {
    if (upgradeCameraScript* camera = upgradeCameraScript::instance.get()) {
        camera->camIndex += step;
        return camera->camIndex;
    }
    return -1;
}

} // namespace

void UpgradeScript::Reflect(Registrar<UpgradeScript>& r) {
    // The registered names are also used at run time: the fade tween in Start finds loaderFilling
    // by its string, so the two must be renamed together.
    r.Field<&UpgradeScript::truckInfo>("truckInfo")
        .Field<&UpgradeScript::truckModel>("truckModel")
        .Field<&UpgradeScript::truckIndex>("truckIndex")
        .Field<&UpgradeScript::arrowBtn>("arrowBtn")
        .Field<&UpgradeScript::upgradeUI>("upgradeUI")
        .Field<&UpgradeScript::truckPriceText>("truckPriceText")
        .Field<&UpgradeScript::totalCoinsText>("totalCoinsText")
        .Field<&UpgradeScript::truckPrice>("truckPrice")
        .Field<&UpgradeScript::fortuneWheel>("fortuneWheel")
        .Field<&UpgradeScript::downloadNowBtn>("downloadNowBtn")
        .Field<&UpgradeScript::rateMeText>("rateMeText")
        .Field<&UpgradeScript::videoCountOBJ>("videoCountOBJ")
        .Field<&UpgradeScript::videoad_count_text>("videoad_count_text")
        .Method<&UpgradeScript::onButtonClick>("onButtonClick")
        .Method<&UpgradeScript::checkLocks>("checkLocks")
        .Method<&UpgradeScript::UpdateCoin>("UpdateCoin")
        .Method<&UpgradeScript::GetRewardAd>("GetRewardAd")
        .Method<&UpgradeScript::CheckVideoAdCount>("CheckVideoAdCount")
        .Method<&UpgradeScript::loaderFilling>("loaderFilling")
        .Static<&UpgradeScript::instance>("instance");
}

// Numbers in the key start at 1, so ship 2 has "Train3_video_count". An empty result tells callers
// that the ship has no videos.
std::string UpgradeScript::VideoCounterKey(int ship) {
    return ship >= 0 && ship < kShipsWithVideos ? "Train" + std::to_string(ship + 1) + "_video_count" : "";
}

void UpgradeScript::SetActive(const ObjectRef& object, bool active) {
    if (GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

// A non-zero value under this key means locked. The readers here default to 0, so a ship whose key
// was never written counts as unlocked.
std::string UpgradeScript::LockKey(int ship) const {
    const std::string prefix = GameManager::instance ? GameManager::instance->TruckID : "TruckId";
    return prefix + std::to_string(ship);
}

int UpgradeScript::Price(int ship) const {
    if (ship >= 0 && ship < static_cast<int>(truckPrice.size())) {
        return truckPrice[ship];
    }
    LogError(World::PathOf(gameObject()) + ": UpgradeScript.truckPrice has no price for ship " +
             std::to_string(ship) + "; it cannot be bought");
    // The largest int stands in for a missing price, so any smaller balance fails the comparison
    // in the purchase.
    return INT32_MAX;
}

void UpgradeScript::Start() {
    instance = this;
    // Runs the overlay's alpha from 1 to 0 in 3 seconds, passing each value to loaderFilling.
    Tween::Value(gameObject(), 1, 0, 3).setEase("easeOutQuad").setOnUpdate("loaderFilling");
    UpdateCoin();
    if (SoundManager* sounds = SoundManager::instance.get()) {
        sounds->CheckMusicStatus();
    }
    // A stored value outside the fleet is pulled to the nearest end, so 12 shows ship 8 and -1
    // shows ship 0.
    truckIndex = std::clamp(Prefs().GetInt(kSelectedShip, 0), 0, kLastShip);
    LogInfo("garage: ship " + std::to_string(truckIndex));
    if (truckIndex < static_cast<int>(truckInfo.size())) {
        SetActive(truckInfo[truckIndex], true);
    }
    if (truckIndex < static_cast<int>(truckModel.size())) {
        SetActive(truckModel[truckIndex], true);
    }
    SetActive(Arrow(0), truckIndex != 0);
    SetActive(Arrow(1), truckIndex != kLastShip);
    if (Image* download = downloadNowBtn.get()) {
        download->gameObject().SetActive(false);
    }
    if (!ReadXML::rateme_text.empty() && rateMeText) {
        rateMeText->text = ReadXML::rateme_text;
    }
    PrefStore& prefs = Prefs();
    // The presence of the key, not its value, marks the counters as seeded. Without this test each
    // visit to the garage would reset the player's progress with the videos.
    if (!prefs.HasKey(kRateDone)) {
        prefs.SetInt(kRateDone, 0);
        for (int ship = 0; ship < kShipsWithVideos; ++ship) {
            prefs.SetInt(VideoCounterKey(ship), kFirstVideoCounts[ship]);
        }
    }
    // Comes last because it reads both truckIndex and the counters set above.
    checkLocks();
}

// Each branch only changes state; the checkLocks at the end redraws for all of them, and a name
// that matches no branch just gets that refresh.
void UpgradeScript::onButtonClick(std::string btnName) {
    if (btnName == "rightArrow") {
        Browse(+1);
    } else if (btnName == "leftArrow") {
        Browse(-1);
    } else if (btnName == "playBtn") {
        Prefs().SetInt(kSelectedShip, truckIndex);
        Leave("LevelSelection");
    } else if (btnName == "BackButton") {
        Leave("Menu");
    } else if (btnName == "buyBtn") {
        PrefStore& prefs = Prefs();
        const std::string coins = GameManager::instance ? GameManager::instance->TotalCoins : "TotalCoins";
        const int price = Price(truckIndex);
        // A balance equal to the price is enough: 500 coins buy a ship for 500 and leave 0. A
        // purchase also makes the ship the selected one, without waiting for Play.
        if (prefs.GetInt(coins, 0) >= price) {
            SoundManager::Play(Sounds::BUY);
            prefs.SetInt(coins, prefs.GetInt(coins, 0) - price);
            UpdateCoin();
            prefs.SetInt(LockKey(truckIndex), 0);
            prefs.SetInt(kSelectedShip, truckIndex);
        } else {
            SoundManager::Play(Sounds::NEC);
        }
    } else if (btnName == "RewardWatch") {
        ShowRewarded();
    } else if (btnName == "SpinBtn") {
        SetActive(fortuneWheel, true);
        if (SoundManager* sounds = SoundManager::instance.get()) {
            sounds->muteSound(Sounds::BG);
        }
    } else if (btnName == "fortuneWheelBackBtn") {
        if (fortuneWheel && fortuneWheel->activeSelf()) {
            fortuneWheel->SetActive(false);
        }
        // Starts the background sound again, which opening the wheel had muted.
        SoundManager::Play(Sounds::BG);
    } else if (btnName == "downloadOtherGame") {
        LogInfo("download now disabled");
    }
    checkLocks();
}

// Moves one ship left or right and stops at the ends. From ship 7 with step +1 the edge is 8:
// panel 7 goes off, panel 8 on, the left arrow on and the right arrow off. Only panels are
// switched here; the models stay as they are and the camera travels.
void UpgradeScript::Browse(int step) {
    SoundManager::Play(Sounds::POPUP);
    const int edge = step > 0 ? kLastShip : 0;
    const ObjectRef towards = Arrow(step > 0 ? 1 : 0);
    const ObjectRef back = Arrow(step > 0 ? 0 : 1);
    if (truckIndex != edge) {
        if (truckIndex < static_cast<int>(truckInfo.size())) {
            SetActive(truckInfo[truckIndex], false);
        }
        truckIndex += step;
        ShownCamIndexStep(step);
        if (truckIndex < static_cast<int>(truckInfo.size())) {
            SetActive(truckInfo[truckIndex], true);
        }
        SetActive(back, true);
    }
    // Tested after the move, so the arrow disappears on arrival at the last ship and not one click
    // later.
    if (truckIndex == edge) {
        SetActive(towards, false);
        SetActive(back, true);
    }
}

// The two leaving slots are switched on before the scene change is requested.
void UpgradeScript::Leave(const std::string& scene) {
    if (GameObject* a = Slot(kLeaveA)) {
        a->SetActive(true);
    }
    if (GameObject* b = Slot(kLeaveB)) {
        b->SetActive(true);
    }
    GameManager::ChangeScene(scene);
}

void UpgradeScript::ShowRewarded() {
    // The reward may come after the garage is gone.
    Ref<UpgradeScript> self(this);
    AdMobAds::ShowRewardedFor(gameObject(), "ships cannot be unlocked by videos", [self] {
        if (UpgradeScript* garage = self.get()) {
            garage->GetRewardAd();
        }
    });
}

void UpgradeScript::checkLocks() {
    const bool locked = Prefs().GetInt(LockKey(truckIndex), 0) != 0;
    if (Text* price = truckPriceText.get()) {
        // A locked ship shows its price, ship 0 when unlocked "Free", and any other unlocked ship
        // "Select".
        price->text = locked ? std::to_string(Price(truckIndex)) : truckIndex == 0 ? "Free" : "Select";
    }
    if (GameObject* unlockedGroup = Slot(kUnlockedGroup)) {
        unlockedGroup->SetActive(!locked);
    }
    if (GameObject* lockedGroup = Slot(kLockedGroup)) {
        lockedGroup->SetActive(locked);
    }
    // Every click ends here, so the counter always shows the ship on screen.
    CheckVideoAdCount();
}

// Leaves the text untouched without a GameManager, unlike the purchase, which falls back to a
// fixed key.
void UpgradeScript::UpdateCoin() {
    if (GameManager* manager = GameManager::instance.get(); manager && totalCoinsText) {
        totalCoinsText->text = std::to_string(Prefs().GetInt(manager->TotalCoins, 0));
    }
}

// Counts one watched video for the ship on screen. A counter of 3 goes to 2, then 1, and the third
// video brings it to 0 and clears the lock. Ships without a counter key are left alone.
void UpgradeScript::GetRewardAd() {
    const std::string key = VideoCounterKey(truckIndex);
    if (key.empty()) {
        return;
    }
    PrefStore& prefs = Prefs();
    prefs.SetInt(key, Mathf::AddClamped(prefs.GetInt(key, 0), -1));
    if (prefs.GetInt(key, 0) <= 0) {
        prefs.SetInt(LockKey(truckIndex), 0);
        checkLocks();
    }
    CheckVideoAdCount();
}

void UpgradeScript::CheckVideoAdCount() {
    GameObject* counter = videoCountOBJ.get();
    if (!counter) {
        return;
    }
    const std::string key = VideoCounterKey(truckIndex);
    // Ship 0 has a counter key, seeded with 0, yet shows no counter, hence the separate test.
    if (truckIndex == 0 || key.empty()) {
        // Ships without videos show no counter (and no video button, which the scene keeps with
        // it), rather than the last ship's.
        counter->SetActive(false);
        return;
    }
    if (Text* text = videoad_count_text.get()) {
        text->text = "Watch " + std::to_string(Prefs().GetInt(key, 0)) + " Videos to Unlock!";
    }
    // The counter disappears once the lock is cleared, whether by videos or by coins.
    counter->SetActive(Prefs().GetInt(LockKey(truckIndex), 0) != 0);
}

void UpgradeScript::loaderFilling(float newValue) {
    SetFade(Slot(kFade), newValue, true);
}

} // namespace game
