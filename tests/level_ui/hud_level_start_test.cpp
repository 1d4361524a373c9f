// The HUD manager's level start: which ship template is spawned where and in what state, the
// first frame's throttle, levers, lookups and sounds, and the fade from black (also the
// eyes-blink fade the triggers ask for).
#include <gtest/gtest.h>

#include "level_ui/LevelTestSupport.h"
#include "platform/water/Buoyancy.h"

namespace {

using game::BoatController;
using game::IngameUiManager;
using leveltest::LevelScene;
using leveltest::ProblemsText;
using platform::GameObject;

// Checks what the HUD sets up as a level begins: the ship is there once Build returns, while the
// throttle, levers, tank, lookups and sounds are settled in the first frame. Tests therefore
// prepare preferences and templates before Build, and put wrong values in place before the first
// frame to see them corrected. The fade tests then sample the overlay's opacity along game time.
struct SpawnCase {
    const char* what;
    int truckId; // -1: key absent
    const char* expectedShip;
    const char* loggedTemplate; // "" when nothing may be logged
};

// The stored id counts from 0 and the template names from 1, so id 8 asks for Player9 and id 4 for
// Player5. Player5 has no template here, so the level falls back to Player1 and logs the missing
// name.
const SpawnCase kSpawns[] = {
    {"no ship chosen yet", -1, "Player1(Clone)", ""},
    {"the first ship", 0, "Player1(Clone)", ""},
    {"the ninth ship", 8, "Player9(Clone)", ""},
    {"a ship without a template", 4, "Player1(Clone)", "Player5"},
};

TEST(HudLevelStart, SpawnsTheChosenShipAtPlayerPosReadyToDrive) {
    for (const SpawnCase& c : kSpawns) {
        SCOPED_TRACE(c.what);
        LevelScene level;
        // The ninth ship's template is added by this test and must be in place before Build spawns
        // the ship.
        level.content.Template("Player9", leveltest::ShipTemplateJson());
        ASSERT_TRUE(level.opened);
        // For -1 nothing is written, so the row tests a missing key and not a stored negative
        // number.
        if (c.truckId >= 0) {
            level.prefs().SetInt("TruckID", c.truckId);
        }
        leveltest::LevelOptions options;
        level.Build(options);

        GameObject* ship = level.Ship();
        ASSERT_NE(ship, nullptr) << ProblemsText();
        EXPECT_EQ(ship->name(), c.expectedShip);
        const std::string problems = ProblemsText();
        if (*c.loggedTemplate) {
            EXPECT_NE(problems.find(c.loggedTemplate), std::string::npos) << "got: " << problems;
        } else {
            EXPECT_EQ(problems, "");
        }
        EXPECT_EQ(platform::FindObjectsOfType<BoatController>().size(), 1u) << "one ship in the level";
        EXPECT_LT(platform::Vec3::Distance(ship->transform().position(), options.playerPosition), 1e-4f);
        EXPECT_NEAR(ship->transform().eulerAngles().y, 90, 1e-3f);
        // The template had them off (and its explosion on); every copy must start ready.
        EXPECT_TRUE(ship->GetComponent<BoatController>()->enabled());
        EXPECT_TRUE(ship->GetComponent<platform::Buoyancy>()->enabled());
        EXPECT_FALSE(ship->GetComponent<BoatController>()->blastEffect->activeSelf());
    }
}

// A missing start point does not stop the spawn: the ship appears at the origin and the log names
// the object that was not found.
TEST(HudLevelStart, WithoutPlayerPosTheShipStartsAtTheOrigin) {
    LevelScene level;
    leveltest::LevelOptions options;
    options.playerPos = false;
    level.Build(options);
    ASSERT_NE(level.Ship(), nullptr);
    EXPECT_LT(level.Ship()->transform().position().Magnitude(), 1e-5f);
    const std::string problems = ProblemsText();
    EXPECT_NE(problems.find("\"PlayerPos\""), std::string::npos) << "got: " << problems;
}

TEST(HudLevelStart, FirstFrameCentresTheThrottleQuietlyAndStartsTheLevelSounds) {
    LevelScene level;
    level.SetAxis(0.8f);
    leveltest::LevelParts& parts = level.Build();
    int notified = 0;
    // The levers start off centre at 0.9, and the listeners count value changes that are
    // announced. Centring must move both to 0.5 and leave the count at 0.
    for (platform::Scrollbar* lever : {parts.mainLever, parts.cabinLever}) {
        lever->value = 0.9f;
        lever->AddValueListener([&notified](float) { ++notified; });
    }
    // A tank at 0.4 shows that the first frame refills it.
    parts.hud->newValue = 0.4f;
    EXPECT_FALSE(IngameUiManager::instance) << "the instance is set on the first frame";

    level.engine.Frame(1.0 / 60);
    EXPECT_EQ(IngameUiManager::instance.get(), parts.hud);
    EXPECT_EQ(level.Axis(), 0);
    EXPECT_EQ(parts.mainLever->value, 0.5f);
    EXPECT_EQ(parts.cabinLever->value, 0.5f);
    EXPECT_EQ(notified, 0) << "the levers are centred without telling their handlers";
    EXPECT_EQ(parts.hud->parking.get(), parts.parkHere);
    EXPECT_EQ(parts.hud->arrow.get(), parts.arrow);
    // The tolerance allows for that frame's own drain of about 0.00008.
    EXPECT_NEAR(parts.hud->newValue, 1, 1e-4f) << "a full tank";
    std::vector<std::string> clips;
    for (const auto& play : level.TakePlays()) {
        clips.push_back(play.label.clip);
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"INGAMEBG", "SEASOUNDEFFECT"}));
    EXPECT_EQ(ProblemsText(), "");
}

TEST(HudFades, ThePictureStaysBlackForASecondAndIsClearAtThree) {
    LevelScene level;
    leveltest::LevelParts& parts = level.Build();
    level.RunUntil(0.97);
    EXPECT_EQ(parts.overlay->color.a, 1) << "opaque as the scene made it";
    level.RunUntil(2);
    EXPECT_GT(parts.overlay->color.a, 0);
    EXPECT_LT(parts.overlay->color.a, 1);
    level.RunUntil(3.02);
    EXPECT_EQ(parts.overlay->color.a, 0);
    EXPECT_EQ(parts.overlay->color.r + parts.overlay->color.g + parts.overlay->color.b, 0) << "always black";
}

TEST(HudFades, AnEyesBlinkClosesToBlackAndIsClearAgainSixSecondsLater) {
    LevelScene level;
    leveltest::LevelParts& parts = level.Build();
    // The opening fade is clear by 3 s, so starting at 4 s keeps the two fades apart.
    level.RunUntil(4);
    ASSERT_EQ(parts.overlay->color.a, 0);
    const double t0 = level.Now();
    parts.hud->screenEyesBlinkEffect();
    struct Sample {
        double at;
        float low, high; // the opacity expected, inclusive
    };
    // The samples trace the blink: still clear just before 1 s, closing at 2 s, black from 3 s to
    // nearly 4 s, opening at 5 s and clear at 6 s. Halfway samples accept any partial opacity, so
    // the shape of the fade is left open.
    for (Sample s : {Sample{0.95, 0, 0}, Sample{2, 0.01f, 0.99f}, Sample{3.03, 1, 1}, Sample{3.95, 1, 1},
                     Sample{5, 0.01f, 0.99f}, Sample{6.03, 0, 0}}) {
        level.RunUntil(t0 + s.at);
        const float a = parts.overlay->color.a;
        EXPECT_TRUE(a >= s.low && a <= s.high)
            << s.at << " s after the blink: expected opacity " << s.low << " … " << s.high << ", got " << a;
    }
}

} // namespace
