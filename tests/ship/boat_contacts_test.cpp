// The ship's contact side in a small level with physics: what hits on each kind of obstacle
// cost, a scripted ship wrecked by a collision, medals and fuel, the named trigger volumes and
// the delayed calls they schedule, and the parking volume that completes the level.
#include <gtest/gtest.h>

#include <functional>

#include "level_ui/HelpManager.h"
#include "level_ui/LevelTestSupport.h"
#include "platform/water/Buoyancy.h"
#include "world/LevelManager.h"
#include "world/Loopmove.h"
#include "world/PlaneCrashManager.h"

namespace {

using game::BoatController;
using leveltest::LevelOptions;
using leveltest::LevelParts;
using leveltest::LevelScene;
using platform::GameObject;
using platform::Vec3;

// The player's ship at the origin, bow to +z; its box reaches z = ±2 and x = ±1.
LevelOptions AtOrigin() {
    // The contact tests place their obstacles by fixed numbers measured from this pose, so moving
    // the ship here would turn their slight overlaps into misses or deep hits.
    LevelOptions o;
    o.playerPosition = {};
    o.playerEuler = {};
    return o;
}

// Builds the level and runs its first steps, so that the HUD and the ship have started.
LevelParts& Start(LevelScene& level) {
    LevelParts& parts = level.Build(AtOrigin());
    level.Steps(2);
    return parts;
}

// Lists direct children only; grandchildren are not searched.
std::vector<std::string> ChildNames(GameObject* o) {
    std::vector<std::string> names;
    for (platform::Transform* child : o->transform().Children()) {
        names.push_back(child->gameObject().name());
    }
    return names;
}

// The name must match in full, so a spawned copy is looked up with its "(Clone)" suffix.
bool HasChild(GameObject* o, const std::string& name) {
    for (const auto& n : ChildNames(o)) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// Steps until `done` holds, at most `limit` steps; false if it never did.
bool StepUntil(LevelScene& level, const std::function<bool()>& done, int limit = 20) {
    // The condition is tested before each step, so one that already holds costs no time, and once
    // more after the last: a limit of 20 means up to 21 tests. Callers read the clock straight
    // afterwards and take it as the moment of the event.
    for (int i = 0; i < limit; ++i) {
        if (done()) {
            return true;
        }
        level.Steps(1);
    }
    return done();
}

// What one hit by an obstacle of this tag leaves behind, starting from a full hull (1) and full
// throttle.
struct HitCase {
    const char* tag;
    float hullAfter;
    bool stopsThrottle;
    float drag, dragTwoSecondsLater; // the template's drag is 0.5
    const char* sound;
    bool removed;
};

// The hull loses 0.2, 0.6, 0.4, 0.3 and 1 in turn. In the two rows that stop the throttle the drag
// also rises, and it does not return to 0.5 within the two seconds: after "Ai" it eases from 5 to
// 2, after an untagged obstacle it stays at 10.
const HitCase kHits[] = {
    {"Bouy", 0.8f, false, 0.5f, 0.5f, "BOXFALL", true},
    {"Ai", 0.4f, true, 5, 2, "DASH", false},
    {"smallAi", 0.6f, false, 0.5f, 0.5f, "DASH", false},
    {"ParkingArea", 0.7f, false, 0.5f, 0.5f, "BOXFALL", false},
    {"Untagged", 0, true, 10, 10, "DASH", false},
};

TEST(BoatContacts, AHitCostsHullThrottleAndDragByTheObstaclesTag) {
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(c.tag);
        // A new level for each tag, since the hull bar, levers and drag would otherwise carry over
        // from the hit before.
        LevelScene level;
        LevelParts& parts = Start(level);
        parts.mainLever->SetValue(1);
        parts.cabinLever->SetValue(1);
        ASSERT_EQ(level.Axis(), 1) << "full ahead before the hit";
        // Empties the list of recorded sounds, so that the count below covers the hit and not the
        // start of the level.
        level.TakePlays();

        // The box is 2 deep, so its near face is at 2.95 - 1 = 1.95 and overlaps the bow at z = 2
        // by 0.05: enough for a contact at once. The Ref turns empty when the object is destroyed,
        // which the check for removal relies on.
        platform::Ref<GameObject> obstacle = level.StaticBox("Obstacle", {0, 0, 2.95f}, {2, 1, 2}, c.tag);
        ASSERT_TRUE(StepUntil(level, [&] { return parts.damageBar->fillAmount < 1; })) << "no hit";
        EXPECT_NEAR(parts.damageBar->fillAmount, c.hullAfter, 1e-5f);
        EXPECT_EQ(level.Axis(), c.stopsThrottle ? 0 : 1);
        for (platform::Scrollbar* lever : {parts.mainLever, parts.cabinLever}) {
            // A lever's middle, 0.5, is throttle 0, and its end, 1, is full ahead. Both levers
            // have to go back, not just the axis they feed.
            EXPECT_EQ(lever->value, c.stopsThrottle ? 0.5f : 1) << lever->gameObject().name();
        }
        auto* body = level.Ship()->GetComponent<platform::Rigidbody>();
        EXPECT_EQ(body->drag, c.drag);
        EXPECT_EQ(level.CountPlays(c.sound), 1);
        // The cast to a reference throws if the engine runs on other system services, so a wrong
        // setup cannot pass for a missing buzz.
        auto& system = dynamic_cast<platform::RecordingSystemServices&>(level.engine.system());
        ASSERT_EQ(system.Vibrations().size(), 1u) << "one buzz per hit";
        EXPECT_GT(system.Vibrations()[0], 40) << "a hit is felt";
        EXPECT_EQ(!obstacle, c.removed);
        // The sparks are a copy parented to the ship, so they are looked for among its children
        // and not in the world.
        platform::Transform* spark = level.Ship()->transform().Find("Spark(Clone)");
        ASSERT_NE(spark, nullptr) << "sparks where it hit, riding with the ship";
        EXPECT_TRUE(spark->gameObject().activeInHierarchy()) << "the copy shows, though its template is hidden";

        // Just past two seconds, when the drag after an "Ai" hit has already been lowered.
        level.RunFor(2.1, 0.02);
        EXPECT_EQ(body->drag, c.dragTwoSecondsLater);
        // Checked only where the hit took the throttle away; in the other rows the ship still has
        // full ahead set.
        if (c.stopsThrottle) {
            EXPECT_FALSE(HasChild(level.Ship(), "Spark(Clone)")) << "the sparks are gone once they burnt out";
        }
    }
}

// A lift's deck is tagged like a quay, but meeting it is the lift taking the ship on board.
TEST(BoatContacts, ALiftsDeckTakesTheShipWithoutAKnock) {
    LevelScene level;
    LevelParts& parts = Start(level);
    parts.mainLever->SetValue(1);
    level.TakePlays();
    // Same box, place and tag as the "ParkingArea" row of kHits, which costs 0.3 of the hull. The
    // Loopmove added next is the one difference, so it must be what spares the ship.
    platform::Ref<GameObject> deck = level.StaticBox("Deck", {0, 0, 2.95f}, {2, 1, 2}, "ParkingArea");
    deck->AddComponent<game::Loopmove>()->waypoints = {&deck->transform()};
    // As many steps as StepUntil allows a hit by default, so a knock would have shown by now.
    level.Steps(20);
    EXPECT_EQ(parts.damageBar->fillAmount, 1) << "expected no damage from the deck";
    EXPECT_EQ(level.CountPlays("BOXFALL"), 0);
    EXPECT_EQ(level.Axis(), 1) << "the throttle is the player's";
}

// A scripted ship of the given tag lying against the player's bow.
GameObject* Rival(LevelScene& level, const std::string& tag, bool isBuoy) {
    GameObject* o = level.Make("Rival");
    // The object stays inactive until its last field is set, so that the controller does not start
    // with its wake and explosion missing.
    o->SetActive(false);
    o->SetTag(tag);
    // Its box is 4 long, so its near end is at 3.95 - 2 = 1.95, 0.05 inside the player's bow.
    o->transform().SetPosition({0, 0, 3.95f});
    auto* body = o->AddComponent<platform::Rigidbody>();
    body->mass = 1000;
    // Without gravity it keeps its height; the sinking test switches gravity on itself once the
    // ship is wrecked.
    body->useGravity = false;
    o->AddComponent<platform::BoxCollider>()->size = {2, 1, 4};
    o->AddComponent<platform::Buoyancy>();
    auto* ship = o->AddComponent<BoatController>();
    // isPlayer is left unset, which makes this a scripted ship; isBuoy then decides whether a hit
    // can wreck it.
    ship->isBuoy = isBuoy;
    ship->_Particle = level.Make("Wake", o);
    GameObject* explosion = level.Make("Explosion", o);
    // Hidden at first, so that its becoming active marks the moment of the explosion.
    explosion->SetActive(false);
    ship->_crackers = explosion;
    o->SetActive(true);
    return o;
}

TEST(BoatContacts, AScriptedShipThatIsHitIsWreckedAndExplodesASecondLater) {
    LevelScene level;
    LevelParts& parts = Start(level);
    GameObject* rival = Rival(level, "Ai", false);
    auto* ship = rival->GetComponent<BoatController>();
    // A wreck is recognised by its controller being disabled, and the wait ends in the step where
    // that happens, so the time read next is that of the hit.
    ASSERT_TRUE(StepUntil(level, [&] { return !ship->enabled(); })) << "not wrecked";
    const double hit = level.Now();
    EXPECT_NEAR(parts.damageBar->fillAmount, 0.4f, 1e-5f) << "the player pays for hitting an \"Ai\" ship";
    EXPECT_FALSE(rival->GetComponent<platform::Buoyancy>()->enabled()) << "it sinks";
    EXPECT_FALSE(rival->GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_FALSE(ship->_Particle->activeSelf());
    // The two checks stand 0.05 s either side of the one-second delay, a little more than two
    // frames of 0.02 s.
    level.RunUntil(hit + 0.95, 0.02);
    EXPECT_FALSE(ship->_crackers->activeSelf());
    level.RunUntil(hit + 1.05, 0.02);
    EXPECT_TRUE(ship->_crackers->activeSelf()) << "the delayed explosion runs on the disabled behaviour";
}

// A wreck sinks for ever otherwise, simulated all the way down.
TEST(BoatContacts, AWreckIsRemovedOnceItHasSunkOutOfSight) {
    LevelScene level;
    Start(level);
    // Held by a Ref because the object is destroyed during the test; a plain pointer would dangle
    // in the loop below.
    platform::Ref<GameObject> rival = Rival(level, "Ai", false);
    ASSERT_TRUE(StepUntil(level, [&] { return !rival->GetComponent<BoatController>()->enabled(); }));
    const float wreckedAt = rival->transform().position().y;
    rival->GetComponent<platform::Rigidbody>()->useGravity = true; // nothing holds it up now
    float lastSeen = wreckedAt;
    // A limit on the wait, so that a wreck that is never removed fails the test and does not hang
    // it.
    const double giveUp = level.Now() + 60;
    while (rival.get() && level.Now() < giveUp) {
        // The height is read before stepping, since the object may be gone afterwards. It can be
        // up to six steps old and so somewhat above the point of removal, which makes the 50-unit
        // check below slightly stricter.
        lastSeen = rival->transform().position().y;
        level.Steps(6);
    }
    EXPECT_EQ(rival.get(), nullptr) << "still there at y = " << lastSeen;
    EXPECT_LT(lastSeen, wreckedAt - 50) << "removed before it was out of sight";
}

TEST(BoatContacts, ABuoyIsNeverWrecked) {
    LevelScene level;
    LevelParts& parts = Start(level);
    GameObject* buoy = Rival(level, "smallAi", true);
    // The player's hull shows that they touched; the buoy itself gives no sign, as nothing on it
    // should change.
    ASSERT_TRUE(StepUntil(level, [&] { return parts.damageBar->fillAmount < 1; })) << "no hit";
    // Longer than the one second after which a wreck would explode, so a delayed call set by
    // mistake would have run.
    level.RunFor(1.2, 0.02);
    auto* ship = buoy->GetComponent<BoatController>();
    EXPECT_TRUE(ship->enabled());
    EXPECT_TRUE(buoy->GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_TRUE(ship->_Particle->activeSelf());
    EXPECT_FALSE(ship->_crackers->activeSelf());
}

// A pick-up or named trigger volume around the player's ship.
GameObject* TriggerAtShip(LevelScene& level, const std::string& name, const std::string& tag = "Untagged") {
    // The box reaches 0.5 from the origin, well inside the ship's own box, so the overlap exists
    // from the next physics step. It works only while the ship is still near the origin.
    return level.StaticBox(name, {0, 0, 0}, {1, 1, 1}, tag, true);
}

TEST(BoatContacts, AMedalPaysCoinsAndFliesAStarToTheNextTraySlot) {
    LevelScene level;
    LevelParts& parts = Start(level);
    // The pick-up is destroyed when collected, and the Ref shows that by turning empty.
    platform::Ref<GameObject> medal = TriggerAtShip(level, "Medal", "Medal");
    BoatController* ship = level.ShipController();
    ASSERT_TRUE(StepUntil(level, [&] { return parts.hud->coins > 0; })) << "not collected";
    // Taken in the step of the pick-up; the later times count from here.
    const double t0 = level.Now();
    EXPECT_EQ(parts.hud->coins, 100);
    EXPECT_FALSE(medal);
    EXPECT_TRUE(parts.star->enabled());
    EXPECT_TRUE(HasChild(level.Ship(), "Coins(Clone)"));
    EXPECT_EQ(level.CountPlays("CHUNG"), 1);

    // The order matters: the star lands and the slot flashes first, with the count still 0. Only
    // when the flash ends, by 0.8 s, does the slot light up and the count reach 1.
    level.RunUntil(t0 + 0.65, 0.02);
    EXPECT_FALSE(parts.star->enabled()) << "landed";
    EXPECT_TRUE(parts.starFlash[0]->enabled());
    EXPECT_EQ(ship->starCount, 0);
    level.RunUntil(t0 + 0.8, 0.02);
    EXPECT_FALSE(parts.starFlash[0]->enabled());
    EXPECT_TRUE(parts.starObj[0]->activeSelf());
    EXPECT_EQ(ship->starCount, 1);
    level.RunUntil(t0 + 1.0, 0.02);
    const Vec3 at = parts.star->transform().localPosition(),
               slot = parts.starTray[0]->transform().localPosition();
    // Compared exactly and in x and y alone: the flight has to end on the slot itself, while depth
    // is left open.
    EXPECT_TRUE(at.x == slot.x && at.y == slot.y) << "got (" << at.x << ", " << at.y << ")";
    const Vec3 scale = parts.star->transform().localScale();
    EXPECT_TRUE(scale.x == 0.1f && scale.y == 0.1f && scale.z == 1)
        << "got (" << scale.x << ", " << scale.y << ", " << scale.z << ")";
    EXPECT_FALSE(HasChild(level.Ship(), "Coins(Clone)")) << "the coin effect removed itself";
}

TEST(BoatContacts, TwoMedalsInQuickSuccessionFlyToOneSlotButLightTwo) {
    LevelScene level;
    LevelParts& parts = Start(level);
    BoatController* ship = level.ShipController();
    TriggerAtShip(level, "Medal", "Medal");
    ASSERT_TRUE(StepUntil(level, [&] { return parts.hud->coins == 100; }));
    const double t0 = level.Now();
    // At 0.3 s the first star is still in flight and starCount is 0, so the second medal also
    // picks slot 0 as its target. A wait past 0.8 s would send it to slot 1 and miss the case.
    level.RunUntil(t0 + 0.3, 0.02);
    TriggerAtShip(level, "Medal", "Medal");
    ASSERT_TRUE(StepUntil(level, [&] { return parts.hud->coins == 200; }));

    level.RunUntil(t0 + 0.8, 0.02);
    EXPECT_EQ(ship->starCount, 1);
    EXPECT_FALSE(parts.starObj[1]->activeSelf());
    // The second star lands about 0.65 s after its own pick-up, near 0.95 s. By then the first has
    // raised the count to 1, so slot 1 flashes although the star flew to slot 0.
    level.RunUntil(t0 + 0.95, 0.02);
    EXPECT_TRUE(parts.starFlash[1]->enabled()) << "the second flash uses the count of its own moment";
    level.RunUntil(t0 + 1.5, 0.02);
    EXPECT_EQ(ship->starCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(parts.starObj[i]->activeSelf()) << "slot " << i;
        EXPECT_FALSE(parts.starFlash[i]->enabled()) << "slot " << i;
    }
    EXPECT_FALSE(parts.starObj[2]->activeSelf());
    const Vec3 at = parts.star->transform().localPosition(),
               slot = parts.starTray[0]->transform().localPosition();
    EXPECT_TRUE(at.x == slot.x && at.y == slot.y)
        << "both stars flew to slot 0, got (" << at.x << ", " << at.y << ")";
}

TEST(BoatContacts, FuelRefillsTheTank0Point6SecondsAfterThePickUp) {
    LevelScene level;
    LevelParts& parts = Start(level);
    // Nearly empty, so that the refill stands out: below 0.1 just before 0.6 s and above 0.99 just
    // after.
    parts.hud->newValue = 0.05f;
    platform::Ref<GameObject> can = TriggerAtShip(level, "Can", "Fuel");
    ASSERT_TRUE(StepUntil(level, [&] { return parts.fuelIcon->enabled(); })) << "not collected";
    const double t0 = level.Now();
    EXPECT_FALSE(can);
    // The flight starts from a fixed place on the screen, whatever the ship's position, and ends
    // on the fuel bar.
    const Vec3 start = parts.fuelIcon->transform().localPosition();
    EXPECT_TRUE(start.x == 398 && start.y == 306.5f) << "got (" << start.x << ", " << start.y << ")";
    EXPECT_EQ(level.CountPlays("COLLECTIBLE"), 1);
    EXPECT_TRUE(HasChild(level.Ship(), "FuelSplash(Clone)"));

    level.RunUntil(t0 + 0.55, 0.02);
    EXPECT_LT(parts.hud->newValue, 0.1f);
    level.RunUntil(t0 + 0.65, 0.02);
    EXPECT_GT(parts.hud->newValue, 0.99f) << "full again";
    EXPECT_FALSE(parts.fuelIcon->enabled());
    level.RunUntil(t0 + 1.0, 0.02);
    const Vec3 at = parts.fuelIcon->transform().localPosition(),
               bar = parts.fuelBar->transform().localPosition();
    EXPECT_TRUE(at.x == bar.x && at.y == bar.y) << "got (" << at.x << ", " << at.y << ")";
}

// What is left of a trigger after the ship has met it. SwitchedOff keeps the object but disables
// its collider, so it cannot fire again; Stays leaves the collider on.
enum class Fate { SwitchedOff, Removed, Stays };

struct NamedCase {
    const char* name;
    Fate fate;
};

// The fate goes with the exact name: "PlaneCrash" stays while "PlaneCrash Sound" is switched off.
// The last row differs from "TideOn" in case alone and must count as an unknown name.
const NamedCase kNamed[] = {
    {"TideOn", Fate::SwitchedOff},
    {"TideOff", Fate::SwitchedOff},
    {"RainOff", Fate::SwitchedOff},
    {"RainON", Fate::SwitchedOff},
    {"PlaneTakeOff", Fate::SwitchedOff},
    {"PlaneCrash", Fate::Stays},
    {"PlaneCrash Sound", Fate::SwitchedOff},
    {"DestinationTrigger", Fate::Removed},
    {"StartAnimation", Fate::Stays},
    {"CameraHelp", Fate::Removed},
    {"SteerHelp", Fate::Removed},
    {"RadarHelp", Fate::Removed},
    {"StarHelp", Fate::Removed},
    {"FuelHelp", Fate::Removed},
    {"EyesBlink", Fate::Removed},
    {"ParkHelp", Fate::Removed},
    {"DestinationHelp", Fate::Stays},
    {"BreakHelp", Fate::Removed},
    {"tideon", Fate::Stays}, // names are case-sensitive
};

TEST(BoatTriggers, NamedTriggersAreSwitchedOffRemovedOrKept) {
    for (const NamedCase& c : kNamed) {
        SCOPED_TRACE(c.name);
        LevelScene level;
        Start(level);
        // Some of these triggers destroy themselves, so the object is held by a Ref and tested
        // before its collider is read.
        platform::Ref<GameObject> trigger = TriggerAtShip(level, c.name);
        level.Steps(3);
        switch (c.fate) {
        case Fate::Removed:
            EXPECT_FALSE(trigger);
            break;
        case Fate::SwitchedOff:
            ASSERT_TRUE(trigger);
            EXPECT_FALSE(trigger->GetComponent<platform::BoxCollider>()->enabled());
            break;
        case Fate::Stays:
            ASSERT_TRUE(trigger);
            EXPECT_TRUE(trigger->GetComponent<platform::BoxCollider>()->enabled());
            break;
        }
        EXPECT_EQ(leveltest::ProblemsText(), "") << "missing level managers are skipped quietly";
    }
}

TEST(BoatTriggers, APassingScriptedShipIgnoresEveryTrigger) {
    LevelScene level;
    Start(level);
    GameObject* rival = Rival(level, "Ai", false);
    // Moved before the next step runs, so it never touches the player. The volumes at x = 20 are
    // then met by the scripted ship alone.
    rival->transform().SetPosition({20, 0, 0});
    platform::Ref<GameObject> medal = level.StaticBox("Medal", {20, 0, 0}, {1, 1, 1}, "Medal", true);
    platform::Ref<GameObject> help = level.StaticBox("CameraHelp", {20, 0, 0}, {1, 1, 1}, "Untagged", true);
    level.Steps(3);
    EXPECT_TRUE(medal);
    EXPECT_TRUE(help);
    EXPECT_EQ(level.parts.hud->coins, 0);
}

// `arrange` may be empty when the level needs nothing extra; `check` is called without a test and
// must be set.
struct EffectCase {
    const char* trigger;
    std::function<void(LevelScene&)> arrange;
    std::function<void(LevelScene&)> check; // right after the trigger fired (3 steps)
};

TEST(BoatTriggers, NamedTriggersReachTheirLevelParts) {
    const std::vector<EffectCase> cases = {
        {"SteerHelp", [](LevelScene& l) { l.parts.hud->camCount = 2; },
         [](LevelScene& l) { EXPECT_EQ(l.parts.hud->camCount, 0) << "back to the follow view"; }},
        {"ParkHelp", nullptr, [](LevelScene& l) { EXPECT_EQ(l.prefs().GetInt("TutorialComplete", 0), 1); }},
        {"PlaneCrash Sound", nullptr,
         [](LevelScene& l) {
             EXPECT_EQ(l.CountPlays("Other1"), 1);
             EXPECT_TRUE(l.parts.sounds->OtherSoundSrc->isPlaying());
         }},
        {"DestinationTrigger", nullptr,
         [](LevelScene& l) {
             // The voice is identified by its running routine, named on the HUD's handle.
             EXPECT_TRUE(l.engine.routines().IsRunning(l.parts.hud->handle(), "playCaptainsArrivalVoice"));
         }},
        {"BreakHelp",
         [](LevelScene& l) {
             GameObject* rival = l.Make("AIShip");
             rival->AddComponent<platform::Rigidbody>()->useGravity = false;
             rival->transform().SetPosition({50, 0, 0});
             // Switched off here, so that finding it enabled afterwards can only come from the
             // trigger.
             rival->AddComponent<BoatController>()->SetEnabled(false);
             l.Make("LevelManager")->AddComponent<game::LevelManager>()->aiBoat = rival;
         },
         [](LevelScene& l) {
             EXPECT_TRUE(l.engine.world().Find("AIShip")->GetComponent<BoatController>()->enabled());
         }},
        {"DestinationHelp",
         [](LevelScene& l) {
             GameObject* o = l.Make("Tutorial");
             // Assembled while inactive, so the manager does not start before its faded image and
             // panel are set.
             o->SetActive(false);
             auto* help = o->AddComponent<game::HelpManager>();
             help->faded = l.Make("Faded", o)->AddComponent<platform::Image>();
             help->faded->SetEnabled(false);
             GameObject* destination = l.Make("DestinationHelp", o);
             destination->SetActive(false);
             help->destinationHelp = destination;
             o->SetActive(true);
             // Drops sounds from the setup; the one "Notification" counted later belongs to the
             // trigger.
             l.TakePlays();
         },
         [](LevelScene& l) {
             auto* help = game::HelpManager::instance.get();
             ASSERT_NE(help, nullptr);
             EXPECT_TRUE(help->faded->enabled()) << "dimmed";
             EXPECT_TRUE(help->destinationHelp->activeSelf());
             EXPECT_TRUE(l.parts.arrow->GetComponent<platform::MeshRenderer>()->enabled());
             EXPECT_EQ(l.CountPlays("Notification"), 1);
         }},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.trigger);
        LevelScene level;
        Start(level);
        // Calling an empty std::function throws, so rows without an arrangement have to be skipped
        // here.
        if (c.arrange) {
            c.arrange(level);
        }
        // Placed last, because the parts the trigger reaches for must exist when it fires.
        TriggerAtShip(level, c.trigger);
        level.Steps(3);
        c.check(level);
        EXPECT_EQ(leveltest::ProblemsText(), "");
    }
}

TEST(BoatTriggers, EyesBlinkDarkensThePicture) {
    LevelScene level;
    LevelParts& parts = Start(level);
    // This is a time on the level's clock, not a duration. By 3.1 s the overlay has to be fully
    // clear, or the darkening below could be left over from the start.
    level.RunUntil(3.1, 0.02);
    ASSERT_EQ(parts.overlay->color.a, 0);
    TriggerAtShip(level, "EyesBlink");
    level.RunFor(2.5, 0.02);
    EXPECT_GT(parts.overlay->color.a, 0.3f);
}

// A trigger whose result comes `after` seconds later; `done` must be false shortly before that
// time and true shortly after.
struct LaterCase {
    const char* trigger;
    double after;
    std::function<void(LevelScene&)> arrange;
    std::function<bool(LevelScene&)> done;
    bool slowedByTheStep = false; // the tutorial step the trigger asks for slows time to a half
};

TEST(BoatTriggers, DelayedCallsLandOnTime) {
    const std::vector<LaterCase> cases = {
        {"PlaneCrash", 10,
         [](LevelScene& l) {
             GameObject* plane = l.Make("Plane");
             auto* manager = plane->AddComponent<game::PlaneCrashManager>();
             GameObject* explosion = l.Make("Explosion1", plane);
             explosion->SetActive(false);
             manager->Explosion1 = explosion;
         },
         [](LevelScene& l) { return game::PlaneCrashManager::instance->Explosion1->activeSelf(); }},
        {"StartAnimation", 5, nullptr, [](LevelScene&) { return !game::BridgeAnimation::is_animating; }},
        {"RadarHelp", 3, nullptr, [](LevelScene&) { return platform::Time::timeScale() == 1; }, true},
        {"FuelHelp", 5, nullptr, [](LevelScene&) { return platform::Time::timeScale() == 1; }, true},
    };
    for (const LaterCase& c : cases) {
        SCOPED_TRACE(c.trigger);
        LevelScene level;
        Start(level);
        if (c.arrange) {
            c.arrange(level);
        }
        // A step for the arranged objects to start, so that the plane's manager is in place before
        // the trigger fires.
        level.Steps(1);
        TriggerAtShip(level, c.trigger);
        level.Steps(1); // the overlap is found in this step's physics
        const double fired = level.Now();
        if (c.slowedByTheStep) {
            // The test slows time itself. Left at 1, the scale would satisfy `done` from the
            // beginning and the "too early" check would fail.
            platform::Time::SetTimeScale(0.5f);
        }
        if (std::string(c.trigger) == "StartAnimation") {
            EXPECT_TRUE(game::BridgeAnimation::is_animating) << "the bridge's flag is raised at once";
        }
        // A window of 0.05 s either side: for "PlaneCrash" the explosion must be hidden at 9.95 s
        // and showing at 10.05 s.
        level.RunUntil(fired + c.after - 0.05, 0.02);
        EXPECT_FALSE(c.done(level)) << "too early";
        level.RunUntil(fired + c.after + 0.05, 0.02);
        EXPECT_TRUE(c.done(level)) << c.after << " s after the trigger";
    }
}

// The two leaves of a swing bridge as the level's bridge has them: kinematic bodies turning in
// opposite senses at 16 degrees a second, well clear of the ship. The ship's "StartAnimation"
// trigger swings them open for five seconds, and they stay where they stop.
TEST(BoatTriggers, StartAnimationSwingsTheBridgeOpenForFiveSeconds) {
    LevelScene level;
    Start(level);
    auto leaf = [&](const char* name, float x, bool negative) {
        GameObject* o = level.Make(name);
        o->transform().SetPosition({x, 0, 30});
        auto* body = o->AddComponent<platform::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        o->AddComponent<platform::BoxCollider>()->size = {15, 3, 8};
        auto* bridge = o->AddComponent<game::BridgeAnimation>();
        bridge->rotation_factor = 16;
        bridge->is_negative = negative;
        return o;
    };
    GameObject* west = leaf("BridgeLeafWest", -15, true);
    GameObject* east = leaf("BridgeLeafEast", 15, false);
    // Folds 0 to 360 into a signed roll, so that the leaf turning the other way reads -8 and not
    // 352.
    auto roll = [](GameObject* o) {
        const float z = o->transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    // A second at rest before the trigger. At 16 degrees a second a leaf that did not wait would
    // already stand at 16.
    level.RunFor(1, 0.02);
    ASSERT_EQ(roll(west), 0) << "the bridge waits for the ship";
    ASSERT_EQ(roll(east), 0) << "the bridge waits for the ship";

    TriggerAtShip(level, "StartAnimation");
    level.Steps(1); // the overlap is found in this step's physics
    const double fired = level.Now();
    struct Moment {
        double after;
        float west; // the east leaf turns the other way
        const char* what;
    };
    // Time × 16 degrees: 0.5 s gives 8, 2.5 s gives 40 and the full five seconds 80. The last two
    // rows expect the same angle, which shows that the leaves neither run on nor swing back.
    const Moment moments[] = {{0.5, 8, "swinging at once"},
                              {2.5, 40, "still swinging"},
                              {5.1, 80, "stopped five seconds on"},
                              {8, 80, "where it stopped"}};
    for (const Moment& m : moments) {
        level.RunUntil(fired + m.after, 0.02);
        // A frame of 0.02 s turns a leaf by 0.32 degrees, so 0.7 allows about two frames of error
        // in starting or stopping.
        EXPECT_NEAR(roll(west), m.west, 0.7f)
            << m.what << ", " << m.after << " s after the trigger: expected the west leaf at " << m.west
            << ", got " << roll(west);
        EXPECT_NEAR(roll(east), -m.west, 0.7f)
            << m.what << ", " << m.after << " s after the trigger: expected the east leaf at " << -m.west
            << ", got " << roll(east);
    }
}

// A parking volume "Front" big enough that the ship drifts inside it whatever it does.
GameObject* Front(LevelScene& level) {
    // It reaches 10 to each side and 20 ahead and astern of the origin.
    return level.StaticBox("Front", {0, 0, 0}, {20, 6, 40}, "Untagged", true);
}

platform::Color MarkerTint(LevelScene& level) {
    return level.parts.parkingMarker->material()->GetColor("_TintColor");
}

TEST(BoatParking, StoppedInsideFrontTheLevelCompletes) {
    LevelScene level;
    LevelParts& parts = Start(level);
    Front(level);
    // No throttle has been set, so the thrust is 0 and the ship counts as stopped once the volume
    // notices it.
    ASSERT_TRUE(StepUntil(level, [&] { return parts.hud->isGameOver; })) << "not parked";
    const double parked = level.Now();
    EXPECT_EQ(MarkerTint(level), (platform::Color{0, 1, 0, 0.3f})) << "green";
    // The game-over flag alone does not tell parking from an empty tank, so this one must stay
    // down.
    EXPECT_FALSE(parts.hud->isFuelOver);
    EXPECT_EQ(parts.parkingMarker->sharedMaterial()->GetColor("_TintColor"), (platform::Color{1, 1, 1, 0.3f}))
        << "the marker's own copy is tinted, not the shared material";
    // The complete screen follows three seconds after parking, checked 0.05 s either side.
    level.RunUntil(parked + 2.95, 0.02);
    EXPECT_FALSE(parts.completeScreen->activeSelf());
    level.RunUntil(parked + 3.05, 0.02);
    EXPECT_TRUE(parts.completeScreen->activeSelf());

    // Far outside the volume, so the next physics steps see the ship leave it.
    level.Ship()->transform().SetPosition({100, 0, 0});
    level.Steps(2);
    EXPECT_EQ(MarkerTint(level), (platform::Color{0, 1, 1, 0.3f}))
        << "cyan once it leaves, level over or not";
}

TEST(BoatParking, TheThrustNotTheSpeedDecides) {
    LevelScene level;
    LevelParts& parts = Start(level);
    BoatController* ship = level.ShipController();
    level.SetAxis(0.1f);
    level.Steps(30);
    // Exactly 10 is the edge case: it must not park, while anything below must. The test depends
    // on the thrust having settled here before the volume appears.
    ASSERT_EQ(ship->accel, 10) << "a tenth of the throttle gives a thrust of 10";
    Front(level);
    level.RunFor(3, 0.02);
    EXPECT_FALSE(parts.hud->isGameOver) << "a thrust of 10 never parks, however slowly the ship moves";
    EXPECT_NE(MarkerTint(level), (platform::Color{0, 1, 0, 0.3f}));

    level.SetAxis(0);
    // With the throttle off the thrust falls by 0.5 a step, from 10 to 9.5. The bounds below,
    // above 9 and under 10, leave room for that one step and not for a second.
    ASSERT_TRUE(StepUntil(
        level, [&] { return parts.hud->isGameOver; }, 5))
        << "not parked";
    EXPECT_LT(ship->accel, 10);
    EXPECT_GT(ship->accel, 9) << "parked as soon as the thrust fell below 10";
}

} // namespace
