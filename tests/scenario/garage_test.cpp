// The ship garage played headless through the real game with taps on its buttons: browsing
// the nine ships to both ends, buying with exactly the price and with too little, unlocking by
// watched videos (a video closed early counts nothing), the lucky-wheel panel and the rate
// pop-up, and Play carrying the chosen ship into the level.
#include "core/SoundManager.h"
#include "frontend/CameraMove.h"
#include "frontend/ShipFigures.h"
#include "frontend/ShipInfoPanel.h"
#include "frontend/UpgradeScript.h"
#include "frontend/upgradeCameraScript.h"
#include "level_ui/IngameUiManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Text.h"
#include "scenario/GameRun.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

using game::UpgradeScript;
using scenario::GameRun;
using scenario::PrefsFolder;

// Ends in a slash so that paths are made by plain joining. GarageRun::Text adds it itself and
// takes the path without it, while Click, Active, Find and WatchVideo need the full path.
const std::string G = "GarageCanvas/";
constexpr const char* kAdClose = "AdSponsorCanvas/Panel/Close";

// The garage opened on its own; `coins` < 0 leaves the first start's balance and locks.
struct GarageRun {
    // The balance and locks are written before the first frame runs, so the scene plays its first
    // frame with them already stored. Zero coins counts as a given balance; just a negative number
    // leaves the stored values untouched.
    explicit GarageRun(int coins = -1) : run(prefs, {"--scene", "ShipSelection"}) {
        if (coins >= 0) {
            auto& p = run.engine().prefs();
            p.SetInt("TotalCoins", coins);
            for (int i = 0; i <= 8; ++i) {
                // 0 marks a ship as owned and 1 as locked, so the fixture starts with ship 0 free
                // and ships 1 to 8 for sale.
                p.SetInt("TruckId" + std::to_string(i), i == 0 ? 0 : 1);
            }
        }
        run.Frames(1);
        run.Seconds(3); // the fade
    }
    UpgradeScript& garage() { return *UpgradeScript::instance.get(); }
    // A missing object or component gives a readable marker instead of a null access, so the
    // comparison in the test fails and prints the path that was not found.
    std::string Text(const std::string& path) {
        auto* o = run.Find(G + path);
        auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : "(no text at " + path + ")";
    }
    // The default of -1 keeps a key that was never written apart from a stored 0, which for a
    // TruckId key means the ship is owned.
    int Pref(const std::string& key) { return run.engine().prefs().GetInt(key, -1); }
    // Steps one ship per tap and reads truckIndex again after each, so it works from either side
    // and taps nothing when the ship is already shown. A failed ASSERT leaves this helper alone,
    // not the test that called it.
    void BrowseTo(int ship) {
        while (garage().truckIndex < ship) {
            ASSERT_TRUE(run.Click(G + "RightArrow"));
        }
        while (garage().truckIndex > ship) {
            ASSERT_TRUE(run.Click(G + "LeftArrow"));
        }
        run.Frames(1);
    }
    // Taps the video button and the sponsor's close button, `watched` to the end or at once.
    void WatchVideo(const std::string& button, bool toTheEnd) {
        // Takes a full path, since the video buttons sit in different panels. The order matters:
        // wait, tap, one frame for the sponsor's panel to appear, then the viewing time and the
        // close button.
        run.Seconds(4); // the next video becomes ready
        ASSERT_TRUE(run.Click(button));
        run.Frames(1);
        ASSERT_NE(run.Find(kAdClose), nullptr) << "expected the sponsor's video";
        // Six seconds counts as watched to the end and one second as closed early; the reward
        // depends on this difference alone, as both ways finish with the same tap on Close.
        run.Seconds(toTheEnd ? 6 : 1);
        ASSERT_TRUE(run.Click(kAdClose));
        run.Seconds(0.5);
    }

    // Must stay declared before run: members are built in this order and run is built from prefs.
    // They are destroyed in reverse, so the folder also outlives the game using it.
    PrefsFolder prefs;
    GameRun run;
};

TEST(Garage, AFreshInstallShowsTheFreeShipAndBrowsesToBothEnds) {
    GarageRun g;
    GameRun& run = g.run;
    EXPECT_EQ(g.garage().truckIndex, 0);
    EXPECT_EQ(g.Text("PriceTag/Value"), "Free");
    EXPECT_TRUE(run.Active(G + "Unlocked"));
    EXPECT_FALSE(run.Active(G + "Locked"));
    EXPECT_FALSE(run.Active(G + "LeftArrow"));
    EXPECT_TRUE(run.Active(G + "RightArrow"));
    EXPECT_EQ(g.Pref("RateDone"), 0);
    // Indexed by ship: ship 0 is free and needs no videos, ship 1 needs 3 and ship 4 needs 9.
    const int firstCounts[] = {0, 3, 5, 7, 9};
    for (int ship = 0; ship < 5; ++ship) {
        EXPECT_EQ(g.Pref(UpgradeScript::VideoCounterKey(ship)), firstCounts[ship]) << "ship " << ship;
    }
    EXPECT_EQ(g.Text("Coins/Value"), "100000");

    for (int ship = 1; ship <= 8; ++ship) {
        ASSERT_TRUE(run.Click(G + "RightArrow")) << "to ship " << ship;
        EXPECT_EQ(g.garage().truckIndex, ship);
        EXPECT_EQ(game::upgradeCameraScript::instance->camIndex, ship);
        // Looks at all nine information cards at each stop, so a card left open from the previous
        // ship fails as surely as one that did not open.
        for (int i = 0; i <= 8; ++i) {
            EXPECT_EQ(run.Active(G + "Info/Ship" + std::to_string(i)), i == ship) << "at ship " << ship;
        }
        EXPECT_TRUE(run.Active(G + "LeftArrow"));
        EXPECT_TRUE(run.Active(G + "Locked")) << "ship " << ship << " is locked on a fresh install";
        EXPECT_EQ(g.Text("PriceTag/Value"), std::to_string(g.garage().truckPrice[ship]));
    }
    EXPECT_FALSE(run.Active(G + "RightArrow")) << "no way past the last ship";
    // Click reports false for a hidden button, and the index checked next shows that the refused
    // tap moved nothing.
    EXPECT_FALSE(run.Click(G + "RightArrow"));
    EXPECT_EQ(g.garage().truckIndex, 8);

    // The camera glides to the last ship's viewpoint.
    run.Seconds(2);
    const platform::Vec3 cam = run.Find("Camera-4-Orbit")->transform().position();
    const platform::Vec3 view = run.Find("Harbour/Viewpoints/V8")->transform().position();
    EXPECT_LT((cam - view).Magnitude(), 0.05f);

    g.BrowseTo(0);
    EXPECT_FALSE(run.Active(G + "LeftArrow"));
    EXPECT_TRUE(run.Active(G + "RightArrow"));
    EXPECT_FALSE(run.engine().prefs().HasKey("TruckID")) << "browsing chooses nothing";
    // Prices rise with what the ships can do, and the first balance buys several of them.
    const auto& fleet = game::ShipFigures::All();
    ASSERT_EQ(fleet.size(), 9u);
    // Scores a ship by adding three measures, each passed to Fill with the fleet's worst and best
    // values so that speeds, times and circles can be summed. Time and turning circle are inverted
    // because less is better there: 10 gives 0.1 and 5 gives 0.2, the higher score.
    auto worth = [&](size_t i) {
        float sum = 0;
        // The unary plus turns each captureless lambda into a plain function pointer. Without it
        // the three would have different types and the braced list could not be looped over.
        for (auto measure : {+[](const game::ShipFigure& s) { return s.topSpeed; },
                             +[](const game::ShipFigure& s) { return 1 / s.timeTo90; },
                             +[](const game::ShipFigure& s) { return 1 / s.turningCircle; }}) {
            float worst = measure(fleet[0]), best = worst;
            for (const auto& s : fleet) {
                worst = std::min(worst, measure(s));
                best = std::max(best, measure(s));
            }
            sum += game::ShipInfoPanel::Fill(measure(fleet[i]), worst, best);
        }
        return sum;
    };
    // Holds ship numbers 1 to 8, not prices; ship 0 is left out because it is free. Sorted by
    // worth, neighbours must then rise strictly in price, so two ships at the same price fail.
    std::vector<int> forSale(8);
    std::iota(forSale.begin(), forSale.end(), 1);
    std::sort(forSale.begin(), forSale.end(), [&](int a, int b) { return worth(a) < worth(b); });
    const auto& prices = g.garage().truckPrice;
    for (size_t k = 1; k < forSale.size(); ++k) {
        EXPECT_GT(prices[forSale[k]], prices[forSale[k - 1]])
            << fleet[forSale[k]].name << " can do more than " << fleet[forSale[k - 1]].name;
    }
    // A copy, because sorting the garage's own price table would break its indexing by ship.
    std::vector<int> sorted(prices.begin() + 1, prices.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LE(sorted[0] + sorted[1] + sorted[2] + sorted[3], 100000) << "the first balance buys four ships";
    EXPECT_EQ(prices[0], 0);
}

// Covers both sides of the limit with one balance: 7500 coins against a price of 7500 must succeed
// and leave 0, and the next purchase with 0 coins must change neither the balance, the lock nor
// the chosen ship.
TEST(Garage, BuyingTakesExactlyThePriceAndTooFewCoinsBuyNothing) {
    GarageRun g(7500);
    GameRun& run = g.run;
    g.BrowseTo(4);
    ASSERT_EQ(g.garage().truckPrice[4], 7500) << "the fixture pays exactly the ferry's price";
    ASSERT_TRUE(run.Click(G + "Locked/Buy"));
    EXPECT_EQ(g.Pref("TotalCoins"), 0);
    EXPECT_EQ(g.Text("Coins/Value"), "0");
    EXPECT_EQ(g.Pref("TruckId4"), 0);
    EXPECT_EQ(g.Pref("TruckID"), 4) << "a ship bought is the ship chosen";
    EXPECT_TRUE(run.Active(G + "Unlocked"));
    EXPECT_EQ(g.Text("PriceTag/Value"), "Select");

    g.BrowseTo(3);
    // Empties the record of sounds from the first purchase and the browsing, so that the list
    // taken after the next tap belongs to the refused purchase.
    run.TakePlayedClips();
    ASSERT_TRUE(run.Click(G + "Locked/Buy"));
    run.Frames(1);
    const std::vector<std::string> played = run.TakePlayedClips();
    EXPECT_EQ(g.Pref("TotalCoins"), 0);
    EXPECT_EQ(g.Pref("TruckId3"), 1);
    EXPECT_EQ(g.Pref("TruckID"), 4);
    EXPECT_TRUE(run.Active(G + "Locked"));
    const std::string nec = game::SoundManager::instance->NECSound->clip.name;
    EXPECT_NE(std::find(played.begin(), played.end(), nec), played.end())
        << "too few coins: the not-enough sound";
}

// The counter for ship 1 goes 3, still 3 after the video closed early, then 2 and 1. The last
// video is handled outside the loop because it unlocks the ship and hides the counter's panel,
// leaving no text to compare.
TEST(Garage, WatchedVideosUnlockTheFirstShipsAndAVideoClosedEarlyCountsNothing) {
    GarageRun g;
    GameRun& run = g.run;
    g.BrowseTo(1);
    EXPECT_EQ(g.Text("Locked/Videos/Count/Text"), "Watch 3 Videos to Unlock!");
    g.WatchVideo(G + "Locked/Videos/Watch", false);
    EXPECT_EQ(g.Pref("Train2_video_count"), 3) << "closed early";
    for (int left : {2, 1}) {
        g.WatchVideo(G + "Locked/Videos/Watch", true);
        EXPECT_EQ(g.Pref("Train2_video_count"), left);
        EXPECT_EQ(g.Text("Locked/Videos/Count/Text"), "Watch " + std::to_string(left) + " Videos to Unlock!")
            << "the counter on screen follows every video";
    }
    g.WatchVideo(G + "Locked/Videos/Watch", true);
    EXPECT_EQ(g.Pref("TruckId1"), 0) << "the third video unlocks ship 1";
    EXPECT_TRUE(run.Active(G + "Unlocked"));
    EXPECT_FALSE(run.Active(G + "Locked/Videos"));

    // Past ship 4 there are no videos to watch: no counter and no button.
    g.BrowseTo(5);
    EXPECT_FALSE(run.Active(G + "Locked/Videos"));
    EXPECT_FALSE(run.Click(G + "Locked/Videos/Watch"));
    EXPECT_EQ(g.Pref("TruckId5"), 1);
}

TEST(Garage, TheLuckyWheelPanelOpensAndClosesWithTheMusic) {
    GarageRun g;
    GameRun& run = g.run;
    auto* music = game::SoundManager::instance->BgSound.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying()) << "garage music";
    ASSERT_TRUE(run.Click(G + "Spin"));
    EXPECT_TRUE(run.Active(G + "FortuneWheel"));
    // Opening the wheel mutes the music and closing it lifts the mute, so the source has to be
    // playing still once the panel is gone.
    EXPECT_TRUE(music->mute);
    ASSERT_TRUE(run.Click(G + "FortuneWheel/Card/Close"));
    EXPECT_FALSE(run.Active(G + "FortuneWheel"));
    EXPECT_FALSE(music->mute);
    EXPECT_TRUE(music->isPlaying());
}

TEST(Garage, TheRatePopUpPaysForAVideoAndRetiresItsRateButton) {
    GarageRun g;
    GameRun& run = g.run;
    const std::string card = G + "SharePopUp/Card/";
    ASSERT_TRUE(run.Click(G + "Rate"));
    run.Seconds(1);
    EXPECT_TRUE(run.Active(G + "SharePopUp"));
    EXPECT_FALSE(run.Active(card + "Subscribe"));
    EXPECT_FALSE(run.Active(card + "Like"));
    EXPECT_NEAR(run.Find(card + "FreeCoins")->transform().localScale().x, 1, 1e-4) << "popped in";

    g.WatchVideo(card + "FreeCoins", true);
    EXPECT_FALSE(run.Active(G + "SharePopUp")) << "the pop-up closes for the video";
    // The first balance of 100000 plus 300 for the video watched to the end.
    EXPECT_EQ(g.Pref("TotalCoins"), 100300);
    EXPECT_EQ(g.Text("Coins/Value"), "100300");

    ASSERT_TRUE(run.Click(G + "Rate"));
    run.Seconds(1);
    ASSERT_TRUE(run.Click(card + "RateUs"));
    // The cast to a reference throws if the engine runs with another kind of system services, so
    // the test stops here instead of reading through a null pointer.
    auto& system = dynamic_cast<platform::RecordingSystemServices&>(run.engine().system());
    EXPECT_EQ(system.OpenedUrls().back(), "https://play.google.com/store/apps/details?id=org.tideway.game");
    EXPECT_EQ(g.Pref("rateMePopUpStatus"), 1);
    EXPECT_EQ(g.Pref("TotalCoins"), 100300) << "rating earns nothing";
    EXPECT_FALSE(run.Active(G + "SharePopUp"));
    ASSERT_TRUE(run.Click(G + "Rate"));
    run.Seconds(1);
    EXPECT_FALSE(run.Active(card + "RateUs")) << "rated once, the button stays away";
    ASSERT_TRUE(run.Click(card + "Later"));
    EXPECT_FALSE(run.Active(G + "SharePopUp"));
}

} // namespace

namespace {

// Starts without a scene argument, so the game goes through its splash screen and menu. Each
// RunUntil waits for the scene to change, and the seconds after it let the new screen settle
// before the next tap.
TEST(Garage, TheWholeRoadFromLaunchToALevelByTapsCarriesTheChosenShip) {
    PrefsFolder prefs;
    GameRun run(prefs, {});
    run.Frames(1);
    ASSERT_TRUE(run.Click("Splash/PrivacyPopUp/Card/Accept"));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Menu"; }, 1));
    run.Seconds(4.5);
    ASSERT_TRUE(run.Click("MenuCanvas/TapToContinue"));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "ShipSelection"; }, 1));
    run.Seconds(0.5);
    ASSERT_TRUE(run.Click(G + "RightArrow"));
    ASSERT_TRUE(run.Click(G + "Locked/Buy"));
    EXPECT_EQ(run.engine().prefs().GetInt("TotalCoins", -1), 100000 - UpgradeScript::instance->truckPrice[1]);
    ASSERT_TRUE(run.Click(G + "Unlocked/Play"));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "LevelSelection"; }, 1));
    run.Seconds(3);
    ASSERT_TRUE(run.Click("LevelSelectionCanvas/Tabs/Level1/Open"));
    run.Seconds(1.1);
    ASSERT_TRUE(run.Click("LevelSelectionCanvas/PopUp/Play"));
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Level1"; }, 6.5)) << "still in " << run.Scene();
    run.Frames(2);
    auto* hud = game::IngameUiManager::instance.get();
    // Both pointers are checked before the name is read, as a failed EXPECT would go on and
    // dereference null.
    ASSERT_TRUE(hud && hud->playerObj);
    // Ships are counted from 0 but the player objects from 1, so ship 1, one tap to the right,
    // sails as Player2.
    EXPECT_EQ(hud->playerObj->name(), "Player2(Clone)") << "the ship bought and played is the ship sailed";
}

} // namespace

namespace {

TEST(Garage, AFingerOnThePictureTurnsTheCameraRoundTheShownShipAndLettingGoGlidesBack) {
    GarageRun g;
    GameRun& run = g.run;
    ASSERT_TRUE(run.Click(G + "RightArrow"));
    run.Seconds(2);
    platform::GameObject& camera = *run.Find("Camera-4-Orbit");
    auto* orbit = camera.GetComponent<game::CameraMove>();
    ASSERT_NE(orbit, nullptr);
    const platform::Vec3 view = run.Find("Harbour/Viewpoints/V1")->transform().position();
    const platform::Vec3 ship = run.Find("Harbour/Ships/Ship1")->transform().position();

    // An empty stretch of sea, above the buttons and right of the information card.
    const platform::Vec2 at{1250, 560};
    run.Down(0, at);
    run.Frames(1);
    EXPECT_TRUE(orbit->canDrag) << "the finger is on the picture";
    // Ten moves of 20 pixels with a frame after each, so the drag arrives as steady motion and not
    // one jump. It ends 200 pixels to the left, the point where the finger is lifted, so letting
    // go adds no further turn.
    for (int step = 1; step <= 10; ++step) {
        run.Move(0, {at.x - 20 * step, at.y});
        run.Frames(1);
    }
    const platform::Vec3 turned = camera.transform().position();
    EXPECT_GT((turned - view).Magnitude(), 1.0f) << "the camera left its viewpoint";
    // Heights are set to zero to measure across the water only. That can never exceed the straight
    // distance to the ship, so the upper limit holds as it is while the lower one is loosened to
    // 0.7 of minDistance for a camera looking down.
    const float distance =
        (platform::Vec3{turned.x, 0, turned.z} - platform::Vec3{ship.x, 0, ship.z}).Magnitude();
    EXPECT_GE(distance, orbit->minDistance * 0.7f) << "it circles the shown ship, not another";
    EXPECT_LE(distance, orbit->maxDistance);
    run.Up(0, {at.x - 200, at.y});
    run.Frames(1);
    EXPECT_FALSE(orbit->canDrag);
    run.Seconds(2);
    EXPECT_LT((camera.transform().position() - view).Magnitude(), 0.05f) << "let go, it glides back";

    // A press on a button turns nothing.
    ASSERT_TRUE(run.Click(G + "Rate"));
    EXPECT_FALSE(orbit->canDrag);
}

} // namespace

namespace {

// A stored number outside 0 to 8 is pulled to the nearest end: 12 opens ship 8, -4 opens ship 0,
// and 3 stays 3. Garage, camera and information card must all agree on the result.
TEST(Garage, ABadStoredShipStillOpensOnAShipThatExists) {
    struct Case {
        int stored, shown;
    };
    for (Case c : {Case{3, 3}, Case{12, 8}, Case{-4, 0}}) {
        // Each case gets its own folder and game, so nothing stored by one can reach the next.
        PrefsFolder prefs;
        GameRun run(prefs, {"--scene", "ShipSelection"});
        // Written before the first frame, so that the garage opens with this value in place.
        run.engine().prefs().SetInt("TruckID", c.stored);
        run.Frames(1);
        EXPECT_EQ(UpgradeScript::instance->truckIndex, c.shown) << "stored " << c.stored;
        EXPECT_EQ(game::upgradeCameraScript::instance->camIndex, c.shown) << "stored " << c.stored;
        EXPECT_TRUE(run.Active(G + "Info/Ship" + std::to_string(c.shown))) << "stored " << c.stored;
    }
}

} // namespace
