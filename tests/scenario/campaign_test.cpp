// The whole campaign as a new player plays it, by taps from a fresh install: through the splash,
// the menu, the garage and level selection into Level1, then every level sailed to its berth by
// the careful pilot and "NEXT" to the one after, up to Level9, whose "NEXT" sails it again. What
// the store holds then is what play alone can reach. The winnings then buy the dearest ship of
// the garage, which sails the last four levels and finishes the finale. Each level's payout is
// checked where it is paid.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/UpgradeScript.h"
#include "level_ui/levelCompleteScript.h"
#include "scenario/BuiltLevels.h"
#include "scenario/LevelRun.h"
#include "scenario/Voyage.h"

namespace {

using scenario::LevelRun;

const std::string kGarage = "GarageCanvas/";
const std::string kTabs = "LevelSelectionCanvas/Tabs/Level";

class Campaign : public ::testing::Test {
protected:
    LevelRun run{LevelRun::FreshInstall{}};
    int paidOut = 0;   // what the complete screens have paid, by their own figures
    int shipPrice = 0; // what the garage took for a ship

    int Pref(const std::string& key) { return run.engine().prefs().GetInt(key, -1); }

    // Taps the widget once it has come to rest on screen, as a player waits for a button that
    // pops in: a tap where it is still growing lands on what lies under it (a pop-up's backdrop
    // closes the pop-up). A fade over the screen lets the tap through once it has gone.
    void TapWhenShown(const std::string& path, double seconds = 6) {
        platform::Rect last;
        int still = 0;
        const bool tapped = run.RunUntil(
            [&] {
                platform::GameObject* widget = run.Find(path);
                auto* rect = widget && widget->activeInHierarchy() ? widget->GetComponent<platform::RectTransform>()
                                                                   : nullptr;
                const platform::Rect now = rect ? rect->WorldRect() : platform::Rect{};
                still = now.width > 1 && now == last ? still + 1 : 0;
                last = now;
                return still >= 2 && run.Click(path);
            },
            seconds);
        ASSERT_TRUE(tapped) << path << " never took a tap";
    }
    void ReachScene(const std::string& scene, double seconds = 8) {
        ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == scene; }, seconds))
            << "expected " << scene << ", still in " << run.Scene();
        run.Frames(2); // the level's managers publish themselves on its first frame
    }

    // From the menu through the garage into level selection, with the ship the garage shows
    // first, or with the dearest one, bought on the way. Returns the ship's index.
    int MenuToLevelSelection(bool dearest) {
        TapWhenShown("MenuCanvas/TapToContinue");
        ReachScene("ShipSelection", 2);
        auto& garage = *game::UpgradeScript::instance.get();
        const std::vector<int>& price = garage.truckPrice;
        const int ship = dearest ? int(std::max_element(price.begin(), price.end()) - price.begin()) : 0;
        while (garage.truckIndex < ship) {
            TapWhenShown(kGarage + "RightArrow");
        }
        if (run.Active(kGarage + "Locked/Buy")) {
            const int before = Pref("TotalCoins");
            EXPECT_GE(before, price[ship]) << "the balance buys the ship";
            TapWhenShown(kGarage + "Locked/Buy");
            shipPrice = price[ship];
            EXPECT_EQ(Pref("TotalCoins"), before - shipPrice) << "the price is paid";
        }
        TapWhenShown(kGarage + "Unlocked/Play");
        ReachScene("LevelSelection", 2);
        return ship;
    }

    void PlayFromLevelSelection(int level) {
        TapWhenShown(kTabs + std::to_string(level) + "/Open");
        TapWhenShown("LevelSelectionCanvas/PopUp/Play");
        ReachScene("Level" + std::to_string(level));
    }

    // Sails the level on screen to its berth and waits for the complete screen's buttons.
    void SailAndComplete(int level, int ship) {
        SCOPED_TRACE("Level" + std::to_string(level));
        ASSERT_EQ(run.ship().name(), "Player" + std::to_string(ship + 1) + "(Clone)");
        const int before = Pref("TotalCoins");
        const int unlocked = Pref("TotalLevelUnlocked");
        scenario::Voyage voyage(run, ship);
        const scenario::VoyageResult result = voyage.Sail();
        ASSERT_TRUE(result.reachedBerth && result.cameToRest) << result.failure;
        auto& hud = run.hud();
        ASSERT_TRUE(run.RunUntil([&] { return hud.levelCompleteScreen->activeSelf(); }, 5)) << run.Status();
        EXPECT_EQ(hud.coins, 300) << "three stars: every medal taken";
        ASSERT_TRUE(run.RunUntil([&] { return run.Find("HUD/LevelComplete/Panel/Next")->transform().localScale().x > 0.99f; }, 15))
            << "the complete screen never offered its buttons";
        EXPECT_EQ(hud.total_coins, hud.coins + hud.bonus_coins);
        EXPECT_EQ(Pref("TotalCoins"), before + hud.total_coins) << "the payout is in the balance";
        paidOut += hud.total_coins;
        EXPECT_EQ(Pref("TotalLevelUnlocked"), std::max(unlocked, std::min(level, 8))) << "the next level opens";
    }

    // "NEXT" on the complete screen, and the level it loads started afresh (the same one again
    // after the last).
    void Next(int level) {
        const platform::Ref<platform::GameObject> screen(run.Find("HUD/LevelComplete"));
        TapWhenShown("HUD/LevelComplete/Panel/Next");
        ASSERT_TRUE(run.RunUntil([&] { return !screen; }, 2)) << "NEXT left the level as it was";
        ReachScene("Level" + std::to_string(level));
        if (!HasFatalFailure()) {
            EXPECT_FALSE(run.hud().levelCompleteScreen->activeSelf());
        }
    }
};

// What a player holds after sailing every level once with three stars: the collected coins and
// each level's bonus, from Level1 to Level9.
int FirstRunWinnings() {
    int coins = 0;
    for (const scenario::BuiltLevel& level : scenario::kBuiltLevels) {
        coins += level.number <= 9 ? 300 + level.bonus : 0;
    }
    return coins;
}

TEST_F(Campaign, AFreshInstallSailsLevel1ToLevel9AndNextOnTheLastSailsItAgain) {
    ASSERT_TRUE(run.started());
    TapWhenShown("Splash/PrivacyPopUp/Card/Accept");
    ReachScene("Menu", 2);
    ASSERT_FALSE(HasFatalFailure());
    const int startingBalance = Pref("TotalCoins");
    MenuToLevelSelection(false);
    PlayFromLevelSelection(1);
    ASSERT_FALSE(HasFatalFailure());

    for (int level = 1; level <= 9; ++level) {
        SailAndComplete(level, 0);
        if (!HasFatalFailure()) {
            Next(std::min(level + 1, 9));
        }
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(Pref("TotalLevelUnlocked"), 8) << "the most that play can reach";
    EXPECT_EQ(Pref("TotalCoins"), startingBalance + paidOut);
    EXPECT_EQ(paidOut, FirstRunWinnings());

    // Home from the replayed finale, by the pause panel, and back to level selection: tabs 1 to
    // 9 are open.
    TapWhenShown("HUD/Corner/PauseButton");
    TapWhenShown("HUD/PausePanel/Home");
    ReachScene("Menu", 2);
    MenuToLevelSelection(false);
    ASSERT_FALSE(HasFatalFailure());
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(run.Active(kTabs + std::to_string(n) + "/Open"), n <= 9) << "tab " << n;
        EXPECT_EQ(run.Active(kTabs + std::to_string(n) + "/Locked"), n == 10) << "tab " << n;
    }
}

// The second run starts where the first one ends (the store as the test above leaves it), so
// that the two sail side by side.
TEST_F(Campaign, TheWinningsBuyTheDearestShipWhichSailsFromLevel6ToTheFinale) {
    ASSERT_TRUE(run.started());
    TapWhenShown("Splash/PrivacyPopUp/Card/Accept");
    ReachScene("Menu", 2);
    ASSERT_FALSE(HasFatalFailure());
    const int balance = Pref("TotalCoins") + FirstRunWinnings();
    run.engine().prefs().SetInt("TotalCoins", balance);
    run.engine().prefs().SetInt("TotalLevelUnlocked", 8);

    const int dearest = MenuToLevelSelection(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Pref("TotalCoins"), balance - shipPrice);
    // Level 6 is the last that level selection starts; "NEXT" leads on to the finale.
    PlayFromLevelSelection(6);
    for (int level = 6; level <= 9 && !HasFatalFailure(); ++level) {
        SailAndComplete(level, dearest);
        if (level < 9 && !HasFatalFailure()) {
            Next(level + 1);
        }
    }
    EXPECT_EQ(Pref("TotalLevelUnlocked"), 8);
    EXPECT_EQ(Pref("TotalCoins"), balance - shipPrice + paidOut);
}

} // namespace
