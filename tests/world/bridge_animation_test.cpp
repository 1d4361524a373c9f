// Bridge parts turning together while the shared flag is set, through the ship's trigger.
#include <gtest/gtest.h>

#include "level_ui/LevelTestSupport.h"
#include "platform/math/Mathf.h"
#include "world/BridgeAnimation.h"

namespace {

using platform::GameObject;

// Folds the z angle into a signed range, so that a turn to the negative side can be compared as
// such: a reading of 310 becomes -50 and 260 becomes -100, while 100 stays 100. Exactly 180 stays
// positive.
float RollOf(const GameObject* o) {
    float z = o->transform().localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST(BridgeAnimationTest, PartsOfOppositeSenseTurnApartAndEachEntryTurnsThemFurther) {
    leveltest::LevelScene level(false);
    level.Build();
    auto part = [&](const char* name, bool negative) {
        GameObject* o = level.Make(name);
        auto* b = o->AddComponent<game::BridgeAnimation>();
        b->is_negative = negative;
        return o;
    };
    GameObject* west = part("West", false);
    GameObject* east = part("East", true);
    level.RunFor(1);
    EXPECT_FLOAT_EQ(RollOf(west), 0) << "still until the flag is set";

    struct Entry {
        float west, east;
    };
    // These are totals, not steps: each entry adds 50 degrees to where the last one left the part,
    // so the second row is twice the first. The sign works only up to 180 degrees, as RollOf would
    // read a total of 200 as -160.
    const Entry afterEntries[] = {{-50, 50}, {-100, 100}};
    for (const Entry& expected : afterEntries) {
        GameObject* trigger = level.Make("StartAnimation");
        auto* box = trigger->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        level.ShipController()->OnTriggerEnter(*box);
        level.RunFor(6);
        EXPECT_NEAR(RollOf(west), expected.west, 0.3f) << "expected " << expected.west << " got " << RollOf(west);
        EXPECT_NEAR(RollOf(east), expected.east, 0.3f) << "expected " << expected.east << " got " << RollOf(east);
        // Removed at once, so the next round's trigger is the only object of that name.
        platform::DestroyImmediate(trigger);
    }
}

TEST(BridgeAnimationTest, StartAnimationByNameSetsTheSharedFlag) {
    leveltest::LevelScene level(false);
    GameObject* o = level.Make("Span");
    auto* b = o->AddComponent<game::BridgeAnimation>();
    b->rotation_factor = 30;
    level.RunFor(0.1);
    EXPECT_TRUE(b->CallMethod("StartAnimation"));
    level.RunFor(1);
    // One second at 30 degrees per second. The tolerance is a little more than the 0.5 degrees
    // turned in a frame of 1/60 s.
    EXPECT_NEAR(RollOf(o), -30, 0.6f);
    // The flag is static and outlives this scene, so leaving it set would start the parts of a
    // later test turning.
    game::BridgeAnimation::is_animating = false;
}

} // namespace
