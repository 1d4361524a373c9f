// The garage's rate-and-share pop-up: an invitation to rate the game in the store, a rewarded
// video for coins, and two social buttons that are always hidden once it opens (there is
// nothing behind them). Opened by switching it on; it replays its entrance every time.
#pragma once

#include "platform/Behaviours.h"

#include <string>
#include <vector>

namespace game {

class SharePopUpAnimation : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    static constexpr int kSubscribe = 0, kWatchVideo = 1, kRate = 2, kFourth = 3, kLike = 4;
    static constexpr int kVideoCoins = 300;
    static constexpr int kRatingCoins = 1500;
    static inline const std::string kRatedKey = "rateMePopUpStatus";

    std::vector<ObjectRef> buttons = std::vector<ObjectRef>(6);

    static void Reflect(platform::Registrar<SharePopUpAnimation>& r);

    void OnEnable() override;

    void onBtnClick(std::string btnName);
    void closeBtn();

private:
    void RewardedVideoAdRewardedEvent();
    void Rate();
    void Hide(int slot);
    static void AddCoins(int coins);
};

} // namespace game
