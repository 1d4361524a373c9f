// CharacterAnimSelector on a real engine: which values reach the Animator's 19 bool
// parameters for each pair of settings, that they are written once per enabling, the saved
// copies behind SetAllStateFinalCondition, and the order of the writes.
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/scene/Objects.h"
#include "support/ContentAssets.h"
#include "world/AmbientTestSupport.h"
#include "world/CharacterAnimSelector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::CharacterAnimSelector;
using platform::Animator;

// Serves both as the list of parameters given to the Animator and as the expected order of the
// writes. TrueParameters also reports in this order, so expected lists must follow it: "Dancing"
// before "Run".
const std::vector<std::string> kOrder = {
    "WithGun",       "ClimbingRope",  "Dancing", "Sitting", "PsycoRun",  "TalkingOnPhone", "GirlTalking",
    "TellingSecret", "SittingOnRoad", "Yelling", "Hanging", "Run",       "Walk",           "Dead",
    "Idle",          "Crouch",        "Shoot",   "SlowRun", "NormalWalk"};

// A character whose Animator starts with every parameter true, so a written false shows, and
// is in state "Dance" while "Dancing" holds.
platform::AnimTransition BoolTo(std::string to, std::string parameter, bool value) {
    // The transition leads to state `to` when the named bool parameter has the given value. The
    // state it starts from depends on the list it is put in: a state's own transitions or
    // anyState.
    platform::AnimTransition t;
    t.to = std::move(to);
    t.boolName = std::move(parameter);
    t.value = value;
    return t;
}

// The constructor leaves the person inactive with the dancing and run flags set, so nothing
// reaches the Animator until a test calls Enable. The saved copies are not touched here, which is
// what makes the case with neither setting come out empty.
struct Character : ambienttest::AmbientScene {
    Character(bool onStation, bool animated) {
        person = Make("Person");
        person->SetActive(false); // set up first: the selector reads its flags when enabled
        animator = person->AddComponent<Animator>();
        // Only "Dancing" appears in a transition, so the current state tells about that parameter
        // alone. "Run" can be true without any effect on it and has to be read through
        // TrueParameters.
        platform::AnimState idle, dance;
        idle.name = "Idle";
        dance.name = "Dance";
        dance.transitions = {BoolTo("Idle", "Dancing", false)};
        animator->states = {idle, dance};
        animator->anyState = {BoolTo("Dance", "Dancing", true)};
        for (const std::string& p : kOrder) {
            animator->bools.push_back({p, true});
        }
        selector = person->AddComponent<CharacterAnimSelector>();
        selector->isCharacterMoveOnStation = onStation;
        selector->isCharaterAnimationEnable = animated;
        selector->dancing = true;
        selector->run = true;
    }
    // Activating the object is the first enabling of the selector, so the settings and flags must
    // be in place before this.
    void Enable() { person->SetActive(true); }
    std::vector<std::string> TrueParameters() const {
        std::vector<std::string> out;
        for (const std::string& p : kOrder) {
            if (animator->GetBool(p)) {
                out.push_back(p);
            }
        }
        return out;
    }

    platform::GameObject* person = nullptr;
    Animator* animator = nullptr;
    CharacterAnimSelector* selector = nullptr;
};

TEST(CharacterAnimSelector, WritesItsFlagsOnlyWithOneOfTheSettings) {
    struct Row {
        bool onStation, animated;
        std::vector<std::string> expected;
    };
    // The two flags the constructor sets, in the order of kOrder. The row with neither setting
    // expects an empty list, which also proves that all 19 parameters were written, since each
    // began as true.
    const std::vector<std::string> both = {"Dancing", "Run"};
    for (const Row& r :
         {Row{false, false, {}}, Row{true, false, both}, Row{false, true, both}, Row{true, true, both}}) {
        SCOPED_TRACE("onStation " + std::to_string(r.onStation) + ", animated " + std::to_string(r.animated));
        Character c(r.onStation, r.animated);
        c.Enable();
        // Enabling only marks the write as pending. The frames that follow carry it out and clear
        // the mark, so the two checks of changeState have to stand on either side of them.
        EXPECT_TRUE(c.selector->changeState());
        c.Frames(2);
        EXPECT_FALSE(c.selector->changeState());
        EXPECT_EQ(c.TrueParameters(), r.expected);
        // With "Dancing" written false the anyState transition cannot fire and the Animator rests
        // in its first state; with it true the same transition leads to "Dance".
        EXPECT_EQ(c.animator->CurrentState(), r.expected.empty() ? "Idle" : "Dance");
        const bool cleared = r.expected.empty();
        EXPECT_EQ(c.selector->dancing, !cleared) << "with neither setting the flags are reset to the copies";
        EXPECT_EQ(ambienttest::Problems(), "");
    }
}

TEST(CharacterAnimSelector, AppliesTheFlagsOncePerEnabling) {
    Character c(true, false);
    c.Enable();
    c.Frames(2);
    ASSERT_TRUE(c.animator->GetBool("Dancing"));
    // Changes the Animator behind the selector's back while the selector's own flag stays true. If
    // the flags were written every frame, the next five frames would set the parameter again.
    c.animator->SetBool("Dancing", false); // something else changed the pose
    c.Frames(5);
    EXPECT_FALSE(c.animator->GetBool("Dancing")) << "no second write without a new enabling";
    // Toggling the component alone counts as a new enabling; the object stays active throughout.
    c.selector->SetEnabled(false);
    c.selector->SetEnabled(true);
    c.Frames(1);
    EXPECT_TRUE(c.animator->GetBool("Dancing")) << "re-enabling writes the flags again";
}

TEST(CharacterAnimSelector, ACharacterWithNeitherSettingFallsBackToTheSavedFlags) {
    Character c(false, false);
    c.Enable();
    c.Frames(2);
    // No copy has been saved yet, so the fallback gives all false. This is the base line that the
    // later "Sitting" is compared with.
    ASSERT_EQ(c.TrueParameters(), std::vector<std::string>{});
    c.selector->sitting = true;
    // The order matters: the first call saves the current flags, sitting among them, and the
    // second clears the live flags but leaves the copies. Swapped, the copy would be saved with
    // sitting already false and nothing would come back on enabling.
    ASSERT_TRUE(c.selector->CallMethod("SetAllStateFinalCondition"));
    ASSERT_TRUE(c.selector->CallMethod("SetAllStateFalse"));
    EXPECT_FALSE(c.selector->sitting);
    c.Frames(2);
    EXPECT_EQ(c.TrueParameters(), std::vector<std::string>{}) << "SetAllStateFalse writes nothing by itself";
    // Switching the whole object off and on is an enabling too. With neither setting on, the flags
    // are filled from the copies during the activation itself, which is why sitting is checked
    // before any frame runs; the Animator receives it in the next frame.
    c.person->SetActive(false);
    c.person->SetActive(true);
    EXPECT_TRUE(c.selector->sitting) << "the saved copy comes back on enabling";
    c.Frames(1);
    EXPECT_EQ(c.TrueParameters(), std::vector<std::string>{"Sitting"});
}

TEST(CharacterAnimSelector, WritesTheParametersInItsFixedOrder) {
    // An Animator with no transitions names each parameter it is given, once, as it arrives:
    // the log is the record of the writes.
    ambienttest::AmbientScene scene;
    platform::GameObject* person = scene.Make("Person");
    // Inactive while it is put together, so that the setting is already on when the selector is
    // first enabled.
    person->SetActive(false);
    person->AddComponent<Animator>();
    person->AddComponent<CharacterAnimSelector>()->isCharaterAnimationEnable = true;
    person->SetActive(true);
    scene.Frames(1);
    std::vector<std::string> written;
    for (const auto& line : platform::TakeLoggedProblems()) {
        const std::string marker = "no transition uses parameter \"";
        if (auto at = line.text.find(marker); at != std::string::npos) {
            // Starts just behind the opening quote, which is the marker's last character, and
            // takes the text up to the closing one: parameter "Run" gives Run. Lines without the
            // marker are skipped, so other logged problems do not disturb the list.
            const size_t from = at + marker.size();
            written.push_back(line.text.substr(from, line.text.find('"', from) - from));
        }
    }
    // The whole lists are compared, so a name that is missing, added or out of place fails the
    // test.
    EXPECT_EQ(written, kOrder);
}

TEST(CharacterAnimSelector, WithoutAnAnimatorItSaysSo) {
    ambienttest::AmbientScene scene;
    scene.Make("Statue")->AddComponent<CharacterAnimSelector>()->isCharaterAnimationEnable = true;
    scene.Frames(2);
    EXPECT_NE(ambienttest::Problems().find("Statue: CharacterAnimSelector: no Animator"), std::string::npos);
}

// The shipped characters: every pose flag leads its Animator into a pose of that name that
// moves some joint well away from standing idle, and shows the phone or gun only where the
// pose holds one.
TEST(CharacterContent, EveryPoseFlagShowsItsOwnPose) {
    ambienttest::AmbientScene scene;
    ASSERT_TRUE(scene.engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
    testing_support::RegisterAssetsOnce(scene.engine);
    // Paths from the character's root. The idle rotations are stored in this order and compared by
    // index later, and each variant must have all of these joints, since the result of Find is
    // used directly.
    const char* joints[] = {"Hips",
                            "Hips/Torso",
                            "Hips/Torso/Head",
                            "Hips/Torso/ArmL",
                            "Hips/Torso/ArmL/ForearmL",
                            "Hips/Torso/ArmR",
                            "Hips/Torso/ArmR/ForearmR",
                            "Hips/LegL",
                            "Hips/LegL/ShinL",
                            "Hips/LegR",
                            "Hips/LegR/ShinR"};
    for (const char* variant : {"Character", "CharacterSailor", "CharacterTourist", "CharacterWorker"}) {
        platform::GameObject* original = platform::LoadTemplate(variant);
        ASSERT_NE(original, nullptr) << variant << ": " << ambienttest::Problems();
        // Measured anew for each variant, so every character is compared with its own way of
        // standing.
        std::vector<platform::Quat> idle;
        platform::GameObject* still = platform::Instantiate(*original);
        scene.Frames(10);
        ASSERT_EQ(still->GetComponent<Animator>()->CurrentState(), "Idle") << variant;
        for (const char* j : joints) {
            idle.push_back(still->transform().Find(j)->localRotation());
        }
        // Kept apart from the rotations because a pose can lower or raise the body as well as turn
        // joints.
        const float idleHips = still->transform().Find("Hips")->localPosition().y;
        platform::Destroy(still);
        for (const CharacterAnimSelector::Pose& pose : CharacterAnimSelector::Poses()) {
            const std::string name = pose.parameter;
            // Standing idle is the reference itself; compared with it, nothing would have moved
            // and the 20 degree check would fail.
            if (name == "Idle") {
                continue;
            }
            SCOPED_TRACE(std::string(variant) + " " + name);
            platform::GameObject* person = platform::Instantiate(*original);
            auto* selector = person->GetComponent<CharacterAnimSelector>();
            // The pose table holds a pointer to a member, which picks the matching bool in this
            // instance's selector.
            selector->*pose.flag = true;
            // Flags are written once per enabling, so a flag set on an instance that is already
            // enabled needs this off and on to reach the Animator.
            selector->SetEnabled(false);
            selector->SetEnabled(true);
            scene.Frames(20);
            EXPECT_EQ(person->GetComponent<Animator>()->CurrentState(), name);
            // A hundred times the height change puts centimetres on the same scale as degrees:
            // hips 0.25 lower count as 25 and pass the limit of 20 without any joint turning.
            float moved = std::abs(person->transform().Find("Hips")->localPosition().y - idleHips) * 100;
            for (size_t i = 0; i < idle.size(); ++i) {
                // Keeps the largest change, so a single joint that turns far enough is sufficient.
                moved = std::max(moved, platform::Quat::Angle(
                                            person->transform().Find(joints[i])->localRotation(), idle[i]));
            }
            EXPECT_GT(moved, 20) << "expected a joint at least 20 degrees (or the hips 20 cm) from idle";
            const bool phone = name == "TalkingOnPhone", gun = name == "WithGun" || name == "Shoot";
            // Both props are checked in every pose, so one that stays visible where it does not
            // belong fails as surely as one that is missing.
            EXPECT_EQ(person->transform().Find("Hips/Torso/ArmR/ForearmR/Phone")->gameObject().activeSelf(),
                      phone);
            EXPECT_EQ(person->transform().Find("Hips/Torso/ArmR/ForearmR/Gun")->gameObject().activeSelf(),
                      gun);
            platform::Destroy(person);
        }
    }
    EXPECT_EQ(ambienttest::Problems(), "");
}

} // namespace
