// The ship garage: the player browses the nine ships with two arrows while the garage camera
// glides to each one; an unlocked ship can be played, a locked one shows its price and can be
// bought with coins, and the first ships can also be unlocked by rewarded videos. Play stores
// the shown ship as the selected one and goes on to level selection.
#pragma once

#include "frontend/PanelSlots.h"
#include "platform/Behaviours.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class UpgradeScript : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    static constexpr int kLastShip = 8;
    // Slots of `upgradeUI` the code uses.
    static constexpr int kFade = 0, kUnlockedGroup = 1, kLockedGroup = 2, kLeaveA = 3, kLeaveB = 4;
    static inline const std::string kSelectedShip = "TruckID"; // not the lock prefix "TruckId"

    static inline platform::Ref<UpgradeScript> instance;

    std::vector<ObjectRef> truckInfo = std::vector<ObjectRef>(5); // per ship: its information panel
    std::vector<ObjectRef> truckModel;                            // per ship: its model
    int truckIndex = 0;                                           // the ship shown
    std::vector<ObjectRef> arrowBtn = std::vector<ObjectRef>(2);  // 0 left, 1 right
    std::vector<ObjectRef> upgradeUI = std::vector<ObjectRef>(10);
    platform::Ref<platform::Text> truckPriceText;
    platform::Ref<platform::Text> totalCoinsText;
    std::vector<int> truckPrice = std::vector<int>(5);
    ObjectRef fortuneWheel;
    platform::Ref<platform::Image> downloadNowBtn;
    platform::Ref<platform::Text> rateMeText;
    ObjectRef videoCountOBJ;
    platform::Ref<platform::Text> videoad_count_text;

    static void Reflect(platform::Registrar<UpgradeScript>& r);

    void Start() override;

    void onButtonClick(std::string btnName);
    void checkLocks();
    void UpdateCoin();

    // The video counter key of a ship ("Train1_video_count" for ship 0 …); "" past ship 4.
    static std::string VideoCounterKey(int ship);

private:
    void GetRewardAd();
    void CheckVideoAdCount();
    void loaderFilling(float newValue);
    void Browse(int step);
    void Leave(const std::string& scene);
    void ShowRewarded();
    std::string LockKey(int ship) const;
    int Price(int ship) const;
    platform::GameObject* Slot(int slot) { return slots_.Get(upgradeUI, slot, gameObject()); }
    ObjectRef Arrow(size_t i) const { return i < arrowBtn.size() ? arrowBtn[i] : ObjectRef(); }
    static void SetActive(const ObjectRef& object, bool active);

    PanelSlots slots_{"UpgradeScript.upgradeUI"};
};

} // namespace game
