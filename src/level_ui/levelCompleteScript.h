// The level-complete screen: neutral throttle, the payout worked out from the coins and the
// level's bonus, the next level opened, one to three stars shown one by one, the score and
// the total counted up and paid into the coin balance, the tripled payout for a rewarded
// video, and "HOME", "RETRY", "NEXT".
#pragma once

#include "platform/Behaviours.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class IngameUiManager;

class levelCompleteScript : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    std::vector<ObjectRef> stars = std::vector<ObjectRef>(3);
    platform::Ref<platform::Text> scoreText;
    platform::Ref<platform::Text> totalScoreText;
    platform::Ref<platform::Text> bonusText;
    std::vector<ObjectRef> levelCompleteBtn = std::vector<ObjectRef>(3);
    ObjectRef levelUpPopUp;
    static inline platform::Ref<levelCompleteScript> instance;
    platform::Ref<platform::Button> x3Button;

    // The payout rules, kept apart so that they can be checked by table. The star routine
    // asks StarsFor at each of its steps.
    static int StarsFor(int coins);
    static int NormalPayout(int coins, int bonus) { return platform::Mathf::AddClamped(coins, bonus); }
    static int TripledPayout(int coins, int bonus) {
        return platform::Mathf::ClampToInt((static_cast<long long>(coins) + bonus) * 3);
    }

    static void Reflect(platform::Registrar<levelCompleteScript>& r);

    void Awake() override;
    void Start() override;

    void OnButtonClick(std::string _str);
    void calculateScore();
    void calculateScoreReward();
    void ShowRewarded();
    void Reward();
    void ingameScoreDisplay(int newValue);
    void totalScoreDisplay(int newValue);
    platform::Routine init();

private:
    void OpenNextLevel();
    void StartScoreCount();
    void AddToBalance(int amount);
    void ShowStar(size_t index);
    // The level's tally lives on the HUD; without one the screen counts 0 (logged once).
    IngameUiManager* Hud();
    int Coins();
    int Bonus();
    int TotalCoins();
    void Missing(const std::string& field, const std::string& consequence);

    int x3Listener_ = 0;
    // Score counts whose total count has not started yet, and total counts whose buttons have
    // not popped in: each count leads on once, however often it reports its end value.
    int pendingTotalCounts_ = 0;
    int pendingButtonPopIns_ = 0;
    bool warnedNoHud_ = false;
};

} // namespace game
