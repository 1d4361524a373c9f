// The pop-up behaviours of a level: the HUD reveal when the "SpeedBoat" passes a volume, the
// pointer arrow that follows its targets, and the target panel's stand-then-shrink timeline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level_ui/CheckCollision.h"
#include "level_ui/LevelTestSupport.h"
#include "level_ui/PointerScript.h"
#include "level_ui/TargetScript.h"

namespace {

using leveltest::LevelScene;
using leveltest::TutorialParts;
using platform::GameObject;
using platform::Vec3;

// Drives three behaviours in simulated time and checks what is shown, played or turned. The volume
// tests set a Course in a level with the tutorial parts, move its body through the volume and
// compare object states and sound counts with times measured from level.Now(). The arrow test
// edits the target list between single frames, and the panel test starts a coroutine by name and
// samples it on either side of each step. Timed samples stand a little off the nominal moment, as
// 1.9 and 2.15 do for two seconds, to leave room for whole frames.
constexpr Vec3 kVolumeAt{60, 0, 0};
// The volume reaches 3 either side of its centre and the passer 2, so at 40 along z they are well
// clear and a pass starts and ends outside.
constexpr Vec3 kAway{60, 0, 40};

// A volume with CheckCollision far from the player's ship, and a body that can pass through it.
struct Course {
    explicit Course(LevelScene& level, const std::string& passerName = "SpeedBoat") : level(level) {
        level.StaticBox("RevealVolume", kVolumeAt, {6, 4, 6}, "Untagged", true)
            ->AddComponent<game::CheckCollision>();
        passer = level.Make(passerName);
        passer->transform().SetPosition(kAway);
        auto* body = passer->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        // Kinematic and without gravity, the body stays where SetPosition puts it between steps.
        body->isKinematic = true;
        passer->AddComponent<platform::BoxCollider>()->size = {2, 1, 4};
    }
    // Into the volume and out again, a few physics steps each.
    void Pass() {
        // The body jumps straight in, so only the physics steps that follow can notice the
        // overlap. Moving out again is what lets the next Pass count as a new entry.
        passer->transform().SetPosition(kVolumeAt);
        level.Steps(3);
        passer->transform().SetPosition(kAway);
        level.Steps(3);
    }
    LevelScene& level;
    GameObject* passer = nullptr;
};

// The passes start one second apart, so the second comes while the first reveal is still pending,
// and each must bring its own. A count covers the plays since the last count, hence 1 and 1 rather
// than 1 and 2.
TEST(CheckCollisionTest, EachPassOfTheSpeedBoatRevealsTheHudTwoSecondsLater) {
    LevelScene level;
    level.Build();
    TutorialParts& t = level.AddTutorial(true);
    Course course(level);
    level.Steps(1);
    // Hidden beforehand, so that finding these shown later proves the pass did it.
    t.throttle->SetActive(false);
    t.pauseBtn->SetActive(false);
    t.horn->GetComponent<platform::Image>()->SetEnabled(false);
    level.TakePlays();

    // Taken before Pass, whose own physics steps use up some of the two seconds.
    const double firstPass = level.Now();
    course.Pass();
    EXPECT_TRUE(t.throttle->activeSelf()) << "the lever comes up at once";
    EXPECT_FALSE(t.faded->enabled());
    level.RunUntil(firstPass + 1);
    const double secondPass = level.Now();
    course.Pass();

    level.RunUntil(firstPass + 1.9);
    EXPECT_EQ(level.CountPlays("Notification"), 0) << "nothing before two seconds";
    level.RunUntil(firstPass + 2.15);
    EXPECT_EQ(level.CountPlays("Notification"), 1) << "the first pass's reveal";
    EXPECT_TRUE(t.faded->enabled());
    for (GameObject* o : {t.starTray, t.camera, t.radar, t.pauseBtn, t.pauseHelp, t.damageHelp}) {
        EXPECT_TRUE(o->activeSelf()) << "expected " << o->name() << " shown";
    }
    EXPECT_TRUE(t.horn->GetComponent<platform::Image>()->enabled());
    level.RunUntil(secondPass + 2.15);
    EXPECT_EQ(level.CountPlays("Notification"), 1) << "and the second pass's";
    EXPECT_EQ(leveltest::ProblemsText(), "");
}

struct PassCase {
    const char* what;
    std::string passer;
    // Also picks the argument of AddTutorial and whether the test first waits for the overlay to
    // go.
    bool overlayGone;
    bool throttleOn;
    int notifications;
};

// Each row removes one condition: without the overlay the SpeedBoat still raises the lever but
// brings no reveal, and another ship does neither even with the overlay there.
TEST(CheckCollisionTest, OnlyTheSpeedBoatCountsAndTheRevealNeedsTheOverlay) {
    const PassCase cases[] = {
        {"the SpeedBoat after the overlay removed itself", "SpeedBoat", true, true, 0},
        {"another ship", "Rival", false, false, 0},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene level;
        level.Build();
        TutorialParts& t = level.AddTutorial(!c.overlayGone);
        Course course(level, c.passer);
        level.Steps(1);
        if (c.overlayGone) {
            level.RunFor(1.1);
            ASSERT_EQ(game::HelpManager::instance.get(), nullptr);
        }
        t.throttle->SetActive(false);
        t.pauseBtn->SetActive(false);
        level.TakePlays();
        course.Pass();
        // Longer than the two-second delay, so a reveal set going by the pass would have shown by
        // now.
        level.RunFor(2.2);
        EXPECT_EQ(t.throttle->activeSelf(), c.throttleOn);
        EXPECT_EQ(level.CountPlays("Notification"), c.notifications);
        EXPECT_FALSE(t.pauseBtn->activeSelf()) << "expected no reveal";
    }
}

// Degrees from +z towards +x, ignoring height: forward (1, 0, 0) gives 90 and (0, 0, 1) gives 0.
float Bearing(const GameObject& o) {
    const Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * 180 / 3.14159265f;
}

TEST(PointerScriptTest, TurnsToTheFirstTargetAndToTheNextOnceItIsRemoved) {
    LevelScene level(false);
    GameObject* east = level.Make("East");
    east->transform().SetPosition({10, 0, 0});
    GameObject* north = level.Make("North");
    north->transform().SetPosition({0, 0, 10});
    GameObject* arrow = level.Make("Pointer");
    // Kept inactive until the list is filled, so the pointer's first active frame already has its
    // targets.
    arrow->SetActive(false);
    auto* pointer = arrow->AddComponent<game::PointerScript>();
    pointer->_pos = {&east->transform(), &north->transform()};
    arrow->SetActive(true);

    level.engine.Frame(1.0 / 60);
    EXPECT_EQ(game::PointerScript::instance.get(), pointer);
    EXPECT_NEAR(Bearing(*arrow), 90, 0.5) << "towards the first target";

    pointer->RemovePos(&level.Make("Elsewhere")->transform());
    level.engine.Frame(1.0 / 60);
    EXPECT_EQ(pointer->_pos.size(), 2u) << "a transform not in the list changes nothing";
    EXPECT_NEAR(Bearing(*arrow), 90, 0.5);

    pointer->RemovePos(&east->transform());
    level.engine.Frame(1.0 / 60);
    EXPECT_NEAR(Bearing(*arrow), 0, 0.5) << "the next target in the following frame";

    pointer->RemovePos(&north->transform());
    level.engine.Frame(1.0 / 60);
    EXPECT_NEAR(Bearing(*arrow), 0, 0.5) << "an empty list leaves the direction";
}

struct TimelineCase {
    const char* routine;
    int openingSounds; // INGAMEPOPUP as it starts
};

// Both routines share one timeline: pop at 4 s, shrink from 4.5 s, gone by about 4.75 s. Only the
// opening sound differs.
TEST(TargetScriptTest, StandsFourSecondsThenShrinksAwayWithAPop) {
    const TimelineCase cases[] = {{"showTarget", 1}, {"showTargetText", 0}};
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.routine);
        LevelScene level;
        level.Build();
        GameObject* panel = level.Make("TargetPanel");
        auto* target = panel->AddComponent<game::TargetScript>();
        level.engine.Frame(1.0 / 60);
        level.TakePlays();
        const double t0 = level.Now();
        ASSERT_TRUE(target->StartCoroutine(c.routine));
        // No frame has run since the start, so the opening sound must come from the StartCoroutine
        // call itself.
        EXPECT_EQ(level.CountPlays("INGAMEPOPUP"), c.openingSounds);

        level.RunUntil(t0 + 3.95);
        EXPECT_EQ(level.CountPlays("POPUP"), 0);
        level.RunUntil(t0 + 4.05);
        EXPECT_EQ(level.CountPlays("POPUP"), 1) << "the pop as the shrink is set going";
        level.RunUntil(t0 + 4.45);
        EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1) << "the shrink waits 0.5 s";
        // At speed 7 the shrink from (1, 1, 1) takes √3 / 7 ≈ 0.25 s.
        level.RunUntil(t0 + 4.85);
        const Vec3 s = panel->transform().localScale();
        EXPECT_TRUE(s.x == 0 && s.y == 0 && s.z == 0) << "expected scale 0, got " << s.x;
        EXPECT_FALSE(level.engine.tweens().IsTweening(*panel));
        EXPECT_TRUE(panel->activeSelf()) << "the panel stays in the scene";
        EXPECT_EQ(leveltest::ProblemsText(), "");
    }
}

} // namespace
