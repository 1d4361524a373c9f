// The HUD manager's course of a level: the fuel drain in game time and its gauge, the hull
// bar, the two failures and their order of events, and the level-complete screen after parking.
#include <gtest/gtest.h>

#include "level_ui/LevelTestSupport.h"
#include "platform/water/Buoyancy.h"

namespace {

using game::BoatController;
using leveltest::LevelParts;
using leveltest::LevelScene;

// Plays levels to their end by running frames and reading the HUD's public state. Fuel drains in
// game time and hull damage comes through damageControl; a frame that finds either one empty sets
// isGameOver, and timed steps then bring the message, the top view and the failed screen. Parking
// takes another path, a coroutine that brings the complete screen. The delays are measured from
// the end of the level and checked shortly before and after they are due.
constexpr double kBigFrame = 0.1; // the longest frame the engine takes in one go

TEST(HudFuel, AFullTankLastsTwoHundredSecondsOfGameTime) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.RunUntil(199.5, kBigFrame);
    EXPECT_FALSE(parts.hud->isGameOver) << "fuel left: " << parts.hud->newValue;
    // A full tank of 1 over 200 s drains 0.005 per second, so the half second left at 199.5 s is
    // worth 0.0025.
    EXPECT_NEAR(parts.fuelBar->fillAmount, 0.0025f, 1e-3f);

    // The limit of 201 s keeps the loop finite if the fuel never runs out.
    while (!parts.hud->isGameOver && level.Now() < 201) {
        level.engine.Frame(kBigFrame);
    }
    const double end = level.Now();
    ASSERT_TRUE(parts.hud->isGameOver) << "fuel left: " << parts.hud->newValue;
    EXPECT_NEAR(end, 200, kBigFrame + 1e-6);
    EXPECT_TRUE(parts.hud->isFuelOver);
    // The value is kept to prove below that the drain stops with the level. It may lie slightly
    // under zero, since the last frame can take more than was left, while the gauge stops at 0.
    const float left = parts.hud->newValue;
    EXPECT_EQ(parts.fuelBar->fillAmount, 0) << "the gauge shows no less than empty";

    // The message is due 1.5 s after the end and the failed screen 3.5 s after it; each pair of
    // checks sits 0.1 s to either side.
    level.RunUntil(end + 1.4);
    EXPECT_EQ(parts.hud->levelFailText, "");
    level.RunUntil(end + 1.6);
    EXPECT_EQ(parts.hud->levelFailText, "Your Ship Fuel is Over!!");
    EXPECT_EQ(parts.hud->camCount, 3) << "the top view";
    EXPECT_TRUE(level.ShipController()->enabled()) << "running dry does not blow up the ship";
    EXPECT_FALSE(level.ShipController()->blastEffect->activeSelf());
    level.RunUntil(end + 3.4);
    EXPECT_FALSE(parts.failedScreen->activeSelf());
    level.RunUntil(end + 3.6);
    EXPECT_TRUE(parts.failedScreen->activeSelf());
    EXPECT_EQ(parts.hud->newValue, left) << "no drain after the end";
}

TEST(HudFuel, TheGaugeTurnsRedJustBelowThreeTenths) {
    LevelScene level;
    LevelParts& parts = level.Build();
    // The first frame fills the tank to 1, so it has to pass before the test sets levels of its
    // own.
    level.engine.Frame(1.0 / 60);
    platform::Time::SetTimeScale(0); // no drain: the levels below are what the frame sees
    struct Case {
        float fuel;
        platform::Color tint;
    };
    const platform::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // The limit itself is still white: 0.3 keeps the tint and 0.2999 turns it red. The closing 0.9
    // shows that the tint also goes back.
    for (Case c : {Case{0.3f, white}, Case{0.2999f, red}, Case{0.05f, red}, Case{0.9f, white}}) {
        parts.hud->newValue = c.fuel;
        level.engine.Frame(1.0 / 60);
        EXPECT_EQ(parts.fuelBar->color, c.tint) << "fuel " << c.fuel;
        EXPECT_EQ(parts.fuelBar->fillAmount, c.fuel);
    }
    parts.hud->newValue = 0.1f;
    parts.hud->Refueling();
    level.engine.Frame(1.0 / 60);
    EXPECT_EQ(parts.fuelBar->color, white) << "full and white again after refuelling";
    EXPECT_EQ(parts.fuelBar->fillAmount, 1);
}

TEST(HudFuel, TheDrainFollowsTheTimeScale) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.engine.Frame(1.0 / 60);
    // Sixty frames of 1/60 s make one real second, whatever the time scale. At full speed that
    // costs 0.005 of the tank, and under the pause's scale of 0.01 it costs 0.00005.
    auto drainOverOneRealSecond = [&] {
        const float before = parts.hud->newValue;
        for (int i = 0; i < 60; ++i) {
            level.engine.Frame(1.0 / 60);
        }
        return before - parts.hud->newValue;
    };
    EXPECT_NEAR(drainOverOneRealSecond(), 0.005f, 1e-5f);
    parts.hud->OnPause();
    EXPECT_EQ(level.CountPlays("BUTTON"), 1);
    EXPECT_NEAR(drainOverOneRealSecond(), 0.00005f, 1e-6f) << "a hundred times slower";
    parts.hud->OnButtonClick("pCLOSE");
    EXPECT_NEAR(drainOverOneRealSecond(), 0.005f, 1e-5f);
}

TEST(HudHull, AnEmptyHullBarBlowsUpTheShipAndFailsTheLevel) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.RunFor(0.5);
    parts.damageBar->fillAmount = 0.3f;
    parts.hud->damageControl(0.4f);
    EXPECT_EQ(parts.damageBar->fillAmount, 0) << "clamped, not -0.1";
    EXPECT_FALSE(parts.hud->isGameOver) << "the frame's check ends the level";
    level.engine.Frame(1.0 / 60);
    ASSERT_TRUE(parts.hud->isGameOver);
    EXPECT_FALSE(parts.hud->isFuelOver);
    const double end = level.Now();

    parts.hud->damageControl(0.2f);
    EXPECT_EQ(parts.damageBar->fillAmount, 0) << "an empty bar stays empty";

    BoatController* ship = level.ShipController();
    auto* buoyancy = level.Ship()->GetComponent<platform::Buoyancy>();
    // The burst is due 1.5 s after the end. Until then the ship stays driven and the view index
    // stays at 0.
    level.RunUntil(end + 1.45);
    EXPECT_FALSE(ship->blastEffect->activeSelf());
    EXPECT_TRUE(ship->enabled());
    EXPECT_EQ(parts.hud->camCount, 0);
    level.RunUntil(end + 1.55);
    EXPECT_TRUE(ship->blastEffect->activeSelf()) << "the engine bursts";
    EXPECT_FALSE(ship->enabled()) << "no longer driven";
    EXPECT_FALSE(buoyancy->enabled()) << "no longer floating";
    EXPECT_EQ(parts.hud->camCount, 3);
    EXPECT_EQ(parts.hud->levelFailText, "Engine Burst, Leave the Ship now!!");
    level.RunUntil(end + 3.45);
    EXPECT_FALSE(parts.failedScreen->activeSelf());
    level.RunUntil(end + 3.55);
    EXPECT_TRUE(parts.failedScreen->activeSelf());
    EXPECT_FALSE(parts.completeScreen->activeSelf());
}

TEST(HudHull, FuelAndHullEndingInOneFrameGiveTheFuelMessage) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.RunFor(0.5);
    // One frame at full speed drains about 0.005 / 60 = 0.00008, more than the 0.00001 left, so
    // the fuel runs out in the same frame that finds the hull bar empty.
    parts.hud->newValue = 0.00001f;
    parts.hud->damageControl(1);
    level.engine.Frame(1.0 / 60);
    ASSERT_TRUE(parts.hud->isGameOver);
    EXPECT_TRUE(parts.hud->isFuelOver);
    level.RunFor(3.6);
    EXPECT_EQ(parts.hud->levelFailText, "Your Ship Fuel is Over!!");
    EXPECT_TRUE(level.ShipController()->enabled()) << "no engine burst";
    EXPECT_TRUE(parts.failedScreen->activeSelf());
}

TEST(HudParked, TheCompleteScreenComesThreeSecondsAfterParking) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.RunFor(0.5);
    // What the ship does when it comes to rest in the parking volume.
    parts.hud->StartCoroutine("showLevelCompleteScreen");
    // Setting the flag by hand stops the drain without bringing up the failed screen, which the
    // last check confirms.
    parts.hud->isGameOver = true;
    const double parked = level.Now();
    const float fuel = parts.hud->newValue;
    level.RunUntil(parked + 2.95);
    EXPECT_FALSE(parts.completeScreen->activeSelf());
    level.RunUntil(parked + 3.05);
    EXPECT_TRUE(parts.completeScreen->activeSelf());
    EXPECT_EQ(parts.hud->newValue, fuel) << "the fuel stops draining at once";
    EXPECT_FALSE(parts.failedScreen->activeSelf());
}

} // namespace
