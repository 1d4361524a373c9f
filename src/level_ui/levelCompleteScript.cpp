#include "level_ui/levelCompleteScript.h"

#include "ads/AdMobAds.h"
#include "core/GameEnums.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/IngameUiManager.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Scrollbar.h"

namespace game {

using namespace platform;

namespace {

constexpr int kLastLevelThatOpensAnother = 8;

} // namespace

void levelCompleteScript::Reflect(Registrar<levelCompleteScript>& r) {
    r.Field<&levelCompleteScript::stars>("stars")
        .Field<&levelCompleteScript::scoreText>("scoreText")
        .Field<&levelCompleteScript::totalScoreText>("totalScoreText")
        .Field<&levelCompleteScript::bonusText>("bonusText")
        .Field<&levelCompleteScript::levelCompleteBtn>("levelCompleteBtn")
        .Field<&levelCompleteScript::levelUpPopUp>("levelUpPopUp")
        .Field<&levelCompleteScript::x3Button>("x3Button")
        .Method<&levelCompleteScript::OnButtonClick>("OnButtonClick")
        .Method<&levelCompleteScript::calculateScore>("calculateScore")
        .Method<&levelCompleteScript::calculateScoreReward>("calculateScoreReward")
        .Method<&levelCompleteScript::ShowRewarded>("ShowRewarded")
        .Method<&levelCompleteScript::Reward>("Reward")
        .Method<&levelCompleteScript::ingameScoreDisplay>("ingameScoreDisplay")
        .Method<&levelCompleteScript::totalScoreDisplay>("totalScoreDisplay")
        .Method<&levelCompleteScript::init>("init")
        .Static<&levelCompleteScript::instance>("instance");
}

void levelCompleteScript::Awake() {
    instance = this;
}

void levelCompleteScript::Start() {
    if (IngameUiManager* hud = Hud()) {
        hud->StopThrottle();
        hud->total_coins = NormalPayout(hud->coins, hud->bonus_coins);
    }
    if (Text* bonus = bonusText.get()) {
        bonus->text = std::to_string(Bonus());
    } else {
        Missing("bonusText", "the bonus is not shown");
    }
    if (GameObject* panel = levelUpPopUp.get()) {
        Tween::Scale(*panel, {1, 1, 1}, 0).setDelay(0.5f).setSpeed(7).setEase("easeOutElastic");
    } else {
        Missing("levelUpPopUp", "there is no panel to pop in");
    }
    OpenNextLevel();
    StartCoroutine("init");
    SoundManager::Play(SoundManager::Sounds::LCSOUND);
    if (Button* x3 = x3Button.get()) {
        x3->RemoveAllClickListeners();
        Ref<levelCompleteScript> self(this);
        x3Listener_ = x3->AddClickListener([self] {
            if (levelCompleteScript* screen = self.get()) {
                screen->ShowRewarded();
            }
        });
    } else {
        Missing("x3Button", "the tripled payout cannot be offered");
    }
}

void levelCompleteScript::OpenNextLevel() {
    const int level = LevelSelectionScript::levelIndexNo;
    const int unlocked = Prefs().GetInt(GameEnums::TotalLevelUnlocked, 0);
    // Level selection opens 1 … unlocked + 1, so storing the level just played opens the next
    // one; replaying an earlier level must never close one again.
    if (unlocked <= level && level <= kLastLevelThatOpensAnother) {
        Prefs().SetInt(GameEnums::TotalLevelUnlocked, level);
    }
}

void levelCompleteScript::OnButtonClick(std::string _str) {
    // The screen may be up while the HUD's slow-down or a tutorial step still slows the game;
    // whichever scene comes next runs at full speed.
    if (_str == "HOME" || _str == "RETRY" || _str == "NEXT") {
        Time::SetTimeScale(1);
    }
    if (_str == "HOME") {
        SceneManager::LoadScene("Menu");
    } else if (_str == "RETRY") {
        SceneManager::LoadScene(SceneManager::ActiveSceneName());
    } else if (_str == "NEXT") {
        if (LevelSelectionScript::levelIndexNo <= kLastLevelThatOpensAnother) {
            ++LevelSelectionScript::levelIndexNo;
        }
        // A level whose scene is not in the build is refused by the engine, which logs it.
        SceneManager::LoadScene("Level" + std::to_string(LevelSelectionScript::levelIndexNo));
    }
}

Routine levelCompleteScript::init() {
    co_await WaitForSeconds(1);
    ShowStar(0);
    int earned = StarsFor(Coins());
    if (earned == 1) {
        co_await WaitForSeconds(1);
    } else {
        co_await WaitForSeconds(0.5);
        if (earned == 2) {
            ShowStar(1);
            // Coins picked up meanwhile still earn the third star.
            earned = StarsFor(Coins());
            if (earned == 3) {
                ShowStar(0);
                co_await WaitForSeconds(0.5);
            } else {
                co_await WaitForSeconds(1);
            }
        }
        if (earned == 3) {
            ShowStar(1);
            co_await WaitForSeconds(0.5);
            ShowStar(2);
            co_await WaitForSeconds(1);
        }
    }
    calculateScore();
}

void levelCompleteScript::calculateScore() {
    StartScoreCount();
    // Paid when the count starts: a player who leaves during the count keeps the coins.
    AddToBalance(TotalCoins());
}

void levelCompleteScript::calculateScoreReward() {
    StartScoreCount();
    // The normal payout went in with the first count; this adds the other two thirds.
    const int total = TotalCoins();
    AddToBalance(total - total / 3);
}

void levelCompleteScript::ShowRewarded() {
    // The ad service may call back long after this screen is gone.
    Ref<levelCompleteScript> self(this);
    AdMobAds::ShowRewardedFor(gameObject(), "the tripled payout is not offered", [self] {
        if (levelCompleteScript* screen = self.get()) {
            screen->Reward();
        }
    });
}

void levelCompleteScript::Reward() {
    if (Button* x3 = x3Button.get()) {
        x3->gameObject().SetActive(false);
    }
    if (IngameUiManager* hud = Hud()) {
        hud->total_coins = TripledPayout(hud->coins, hud->bonus_coins);
    }
    calculateScoreReward();
}

void levelCompleteScript::ingameScoreDisplay(int newValue) {
    if (Text* score = scoreText.get()) {
        score->text = std::to_string(newValue);
    } else {
        Missing("scoreText", "the score is not shown");
    }
    SoundManager::Play(SoundManager::Sounds::BUGAL);
    // A count can report its end value more than once: 0 coins give 0 on every frame of the
    // two seconds, and the update just before the last may already read as the end. Each count
    // leads on only once, or the total would start over again and again.
    if (newValue == Coins() && pendingTotalCounts_ > 0) {
        --pendingTotalCounts_;
        ++pendingButtonPopIns_;
        Tween::Value(gameObject(), 0, static_cast<float>(TotalCoins()), 2)
            .setEase("easeOutQuad")
            .setOnUpdate("totalScoreDisplay");
    }
}

void levelCompleteScript::totalScoreDisplay(int newValue) {
    if (Text* total = totalScoreText.get()) {
        total->text = std::to_string(newValue);
    } else {
        Missing("totalScoreText", "the payout is not shown");
    }
    SoundManager::Play(SoundManager::Sounds::BUGAL);
    if (newValue == TotalCoins() && pendingButtonPopIns_ > 0) {
        --pendingButtonPopIns_;
        for (size_t i = 0; i < levelCompleteBtn.size(); ++i) {
            if (GameObject* button = levelCompleteBtn[i].get()) {
                Tween::Scale(*button, {1, 1, 1}, 0).setSpeed(3).setEase("easeOutElastic");
            } else {
                Missing("levelCompleteBtn[" + std::to_string(i) + "]", "that button stays hidden");
            }
        }
    }
}

void levelCompleteScript::StartScoreCount() {
    ++pendingTotalCounts_;
    Tween::Value(gameObject(), 0, static_cast<float>(Coins()), 2)
        .setEase("easeOutQuad")
        .setOnUpdate("ingameScoreDisplay");
}

void levelCompleteScript::AddToBalance(int amount) {
    GameManager* manager = GameManager::instance.get();
    if (!manager) {
        return;
    }
    PrefStore& prefs = Prefs();
    prefs.SetInt(manager->TotalCoins, Mathf::AddClamped(prefs.GetInt(manager->TotalCoins, 0), amount));
}

void levelCompleteScript::ShowStar(size_t index) {
    if (GameObject* star = index < stars.size() ? stars[index].get() : nullptr) {
        star->SetActive(true);
    } else {
        Missing("stars[" + std::to_string(index) + "]", "that star is not shown");
    }
}

IngameUiManager* levelCompleteScript::Hud() {
    IngameUiManager* hud = IngameUiManager::instance.get();
    if (!hud && !warnedNoHud_) {
        warnedNoHud_ = true;
        LogError(World::PathOf(gameObject()) +
                 ": no IngameUiManager in the level; the screen counts 0 coins and pays nothing");
    }
    return hud;
}

int levelCompleteScript::Coins() {
    IngameUiManager* hud = Hud();
    return hud ? hud->coins : 0;
}

int levelCompleteScript::Bonus() {
    IngameUiManager* hud = Hud();
    return hud ? hud->bonus_coins : 0;
}

int levelCompleteScript::TotalCoins() {
    IngameUiManager* hud = Hud();
    return hud ? hud->total_coins : 0;
}

void levelCompleteScript::Missing(const std::string& field, const std::string& consequence) {
    LogError(World::PathOf(gameObject()) + ": levelCompleteScript." + field + " is not set; " + consequence);
}

int levelCompleteScript::StarsFor(int coins) {
    return coins > 200 ? 3 : coins > 100 ? 2 : 1;
}

} // namespace game
