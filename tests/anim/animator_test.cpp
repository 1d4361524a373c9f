// Animator states from scene data, stepped through the engine loop in game time: a subtitle
// that slides in and out on triggers, poses switched by a bool, and mistakes in the states.
#include "platform/anim/AnimComponents.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nlohmann::json;
using platform::Animator;
using platform::GameObject;

// Both inner lists are pairs that start with a string, so the json library builds an object from
// them, not an array. The value may be a bool, a number or an array, depending on the property.
json Key(float time, json value) {
    return {{"time", time}, {"value", value}};
}

// Keys as a list, so that a track of one key is still an array under every compiler ({key}
// alone would copy the key where a json is wanted).
json Track(const std::string& target, const std::string& property, std::vector<json> keys,
           const std::string& ease = "linear") {
    return {{"target", target}, {"property", property}, {"ease", ease}, {"keys", keys}};
}

// A subtitle panel parked 300 units above its place; "down" slides it in over 0.5 s, "up"
// slides it back out and then switches it off.
json SubtitleScene() {
    // The states form a ring: "down" leads from Hidden to In, "up" from In to Out, and the end of
    // Out's clip back to Hidden. Hidden has no "active" track, so it leaves the panel switched off
    // as Out's last key set it, and In has to switch it on again at time 0.
    json states = {
        {{"name", "Hidden"},
         {"tracks", {Track("Panel", "position", {Key(0, {0, 300})})}},
         {"transitions", {{{"to", "In"}, {"trigger", "down"}}}}},
        {{"name", "In"},
         {"tracks",
          {Track("Panel", "position", {Key(0, {0, 300}), Key(0.5f, {0, 0})}),
           Track("Panel", "active", {Key(0, true)})}},
         {"transitions", {{{"to", "Out"}, {"trigger", "up"}}}}},
        {{"name", "Out"},
         {"tracks",
          {Track("Panel", "position", {Key(0, {0, 0}), Key(0.5f, {0, 300})}, "easeOutQuad"),
           Track("Panel", "active", {Key(0, true), Key(0.5f, false)})}},
         {"transitions", {{{"to", "Hidden"}, {"exitTime", true}}}}},
    };
    // The Animator sits on the HUD and its tracks name their targets relative to it, so "Panel" is
    // the child below.
    return {
        {"objects",
         {{{"name", "HUD"},
           {"components",
            {{{"type", "Canvas"}}, {{"type", "Animator"}, {"defaultState", "Hidden"}, {"states", states}}}},
           {"children",
            {{{"name", "Panel"},
              {"components",
               {{{"type", "RectTransform"}, {"sizeDelta", {800, 120}}}, {{"type", "Image"}}}}}}}}}}};
}

// Each test gets a fresh engine with the subtitle scene already one frame in. The two raw pointers
// refer to objects owned by that engine's world and are valid only while the scene stays loaded.
class AnimSubtitle : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names its components by type, so both sets must be registered before it is
        // loaded.
        platform::RegisterUiComponents();
        platform::RegisterAnimComponents();
        ASSERT_TRUE(engine.LoadSceneJson(SubtitleScene(), "Subtitle")) << engine.LastLoadError();
        // One frame wakes the Animator and puts it in its default state, which the tests take as
        // their start.
        engine.Frame(1.0 / 60);
        animator = engine.world().FindPath("HUD")->GetComponent<Animator>();
        panel = engine.world().FindPath("HUD/Panel");
    }
    float Y() const { return panel->transform().localPosition().y; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60);
        }
    }

    platform::Engine engine;
    Animator* animator = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(AnimSubtitle, SlidesInOnDownAndOutOnUpOverGameTime) {
    EXPECT_EQ(animator->CurrentState(), "Hidden");
    EXPECT_FLOAT_EQ(Y(), 300);
    animator->SetTrigger("down");
    // This frame takes the transition and leaves the new clip at time 0; the 30 frames that follow
    // are the 0.5 s slide.
    Frames(1);
    EXPECT_EQ(animator->CurrentState(), "In");
    EXPECT_FALSE(animator->IsTriggerSet("down")) << "a trigger is used up by its transition";
    float last = Y();
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        // The slide is linear, 300 units over 30 frames, so each frame must lower the panel by
        // about 10. After 15 frames it stands at 150; had the transition frame counted too, it
        // would be at 140 and miss the tolerance.
        EXPECT_LT(Y(), last) << "frame " << frame << ": expected the panel lower than " << last << ", got "
                             << Y();
        last = Y();
        if (frame == 15) {
            EXPECT_NEAR(Y(), 150, 0.5f) << "half way after a quarter second";
        }
    }
    EXPECT_FLOAT_EQ(Y(), 0);
    Frames(10);
    EXPECT_FLOAT_EQ(Y(), 0) << "the end is held";

    animator->SetTrigger("up");
    // One frame takes the trigger and 15 play the clip, half of its 0.5 s. The quadratic ease-out
    // is then at 1 - 0.5 * 0.5 = 0.75 of the way, about 225 units.
    Frames(16);
    EXPECT_EQ(animator->CurrentState(), "Out");
    EXPECT_GT(Y(), 150) << "an ease-out is past half way at half time, got " << Y();
    EXPECT_TRUE(panel->activeSelf());
    // That makes 31 frames since the transition. The clip needs 30, and the one left over lets the
    // exitTime transition lead on to Hidden.
    Frames(16);
    EXPECT_EQ(animator->CurrentState(), "Hidden") << "the clip's end leads on";
    EXPECT_FLOAT_EQ(Y(), 300);
    EXPECT_FALSE(panel->activeSelf()) << "switched off at the end of the slide out";
}

TEST_F(AnimSubtitle, NothingMovesWhileTimeStandsStill) {
    animator->SetTrigger("down");
    // One frame for the transition and five of movement leave the panel in the middle of its
    // slide, where any further step would show.
    Frames(6);
    const float y = Y();
    engine.time().timeScale = 0;
    animator->SetTrigger("up");
    // Frames still run, but with a time scale of 0 they add no game time. The trigger set above
    // must neither be acted on nor lost.
    Frames(120);
    EXPECT_FLOAT_EQ(Y(), y);
    EXPECT_EQ(animator->CurrentState(), "In") << "no transition is taken in frozen time";
    engine.time().timeScale = 1;
    Frames(1);
    EXPECT_EQ(animator->CurrentState(), "Out") << "the pending trigger is taken once time runs";
}

TEST(AnimPoses, ABoolSwitchesPosesAndColours) {
    platform::RegisterUiComponents();
    platform::RegisterAnimComponents();
    // Builds two mirrored states. Each waits for the bool to have the opposite value: Idle (happy
    // false) leaves for Cheer when "happy" is true, and Cheer leaves for Idle when it is false. An
    // empty target means the Animator's own object, here the Captain, whose scale is checked
    // below.
    auto pose = [](const char* name, bool happy) {
        return json{
            {"name", name},
            {"tracks",
             {Track("Happy", "active", {Key(0, happy)}), Track("Sad", "active", {Key(0, !happy)}),
              Track("", "scale", {Key(0, 1), Key(0.2f, happy ? 1.2 : 1.0)}),
              Track("Face", "color",
                    {Key(0, {1, 1, 1}), Key(0.2f, happy ? json{1, 0.8, 0.2, 1} : json{0.5, 0.5, 1})})}},
            {"transitions", {{{"to", happy ? "Idle" : "Cheer"}, {"bool", "happy"}, {"value", !happy}}}}};
    };
    json scene = {
        {"objects",
         {{{"name", "Captain"},
           {"components", {{{"type", "Animator"}, {"states", {pose("Idle", false), pose("Cheer", true)}}}}},
           {"children",
            {{{"name", "Happy"}},
             {{"name", "Sad"}},
             {{"name", "Face"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}}}}};
    platform::Engine engine;
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Poses")) << engine.LastLoadError();
    engine.Frame(1.0 / 60);
    auto* animator = engine.world().FindPath("Captain")->GetComponent<Animator>();
    GameObject* happy = engine.world().FindPath("Captain/Happy");
    GameObject* sad = engine.world().FindPath("Captain/Sad");
    auto* face = engine.world().FindPath("Captain/Face")->GetComponent<platform::Image>();
    EXPECT_EQ(animator->CurrentState(), "Idle") << "the first state without a default";
    EXPECT_FALSE(happy->activeSelf());
    EXPECT_TRUE(sad->activeSelf());

    animator->SetBool("happy", true);
    EXPECT_TRUE(animator->GetBool("happy"));
    // 20 frames are about 0.33 s, enough for the transition and the 0.2 s tracks, so the values
    // checked next are the held last keys.
    for (int i = 0; i < 20; ++i) {
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(animator->CurrentState(), "Cheer");
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(sad->activeSelf());
    EXPECT_FLOAT_EQ(animator->transform().localScale().x, 1.2f);
    EXPECT_EQ(face->color, (platform::Color{1, 0.8f, 0.2f, 1}));

    animator->SetBool("happy", false);
    // A single frame has to be enough both to take the bool transition and to apply the first keys
    // of the new state.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(sad->activeSelf());
}

// A waving arm: "rotation" keys are local Euler angles, each eased on its own, so a swing
// through more than half a turn goes the long way as written; a looping clip starts over.
TEST(AnimPoses, RotationTracksTurnPartsAngleByAngle) {
    platform::RegisterAnimComponents();
    // Wave lasts 2 s, up to its latest key, then loops. Still isn't reached by any transition, so
    // only Play can start it.
    json states = {
        {{"name", "Wave"},
         {"loop", true},
         {"tracks",
          {Track("Arm", "rotation", {Key(0, {0, 0, 0}), Key(1, {0, 90, 270}), Key(2, {0, 0, 0})}),
           Track("Head", "rotation", {Key(0, {-20, 0, 0})})}}},
        {{"name", "Still"}, {"tracks", {Track("Arm", "rotation", {Key(0, {10, 20, 30})})}}}};
    json scene = {{"objects",
                   {{{"name", "Sailor"},
                     {"components", {{{"type", "Animator"}, {"states", states}}}},
                     {"children", {{{"name", "Arm"}}, {{"name", "Head"}}}}}}}};
    platform::Engine engine;
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Wave")) << engine.LastLoadError();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60);
        }
    };
    frames(1);
    platform::Transform& arm = engine.world().FindPath("Sailor/Arm")->transform();
    platform::Transform& head = engine.world().FindPath("Sailor/Head")->transform();
    // Compares the rotations themselves and not their Euler angles, because different triples can
    // describe the same turn. The result carries its own message, printed when the check fails.
    auto near = [](platform::Quat actual, platform::Vec3 euler) {
        float off = platform::Quat::Angle(actual, platform::Quat::Euler(euler));
        return ::testing::AssertionResult(off < 0.05f)
               << "expected Euler (" << euler.x << ", " << euler.y << ", " << euler.z << "), " << off
               << " degrees off";
    };
    // A track with one key holds its value at any time in the clip.
    EXPECT_TRUE(near(head.localRotation(), {-20, 0, 0}));
    frames(29); // half way to the middle key (the first frame counted too)
    // This is the check that tells the two ways round apart: eased as an angle, z is at 135, while
    // the short way to 270 would pass through -45. At the middle key both ways meet in the same
    // rotation.
    EXPECT_TRUE(near(arm.localRotation(), {0, 45, 135})) << "each angle half way, z the long way round";
    frames(30);
    EXPECT_TRUE(near(arm.localRotation(), {0, 90, 270}));
    // 1 + 29 + 30 + 60 frames make 120, just the 2 s of the clip. First and last key are equal, so
    // the result is the same whether or not the loop has already started over.
    frames(60);
    EXPECT_TRUE(near(arm.localRotation(), {0, 0, 0})) << "the end of the loop";
    // Half a second into the second round must give the same pose as half a second into the first.
    frames(30);
    EXPECT_TRUE(near(arm.localRotation(), {0, 45, 135})) << "and round again";

    auto* animator = engine.world().FindPath("Sailor")->GetComponent<Animator>();
    // No frame is stepped before the check, so Play itself has to apply the first keys.
    ASSERT_TRUE(animator->Play("Still"));
    EXPECT_TRUE(near(arm.localRotation(), {10, 20, 30})) << "a new state shows its first frame at once";
}

// A scene of one animator with these states, woken, and what it logged.
struct AnimatorWithStates {
    // Problems are logged when the states are woken, not returned by the load, so the log is
    // emptied first and read after one frame. What it then holds comes from this scene alone.
    // EXPECT is used since ASSERT can't return from a constructor.
    explicit AnimatorWithStates(const json& states) {
        json scene = {
            {"objects", {{{"name", "Thing"}, {"components", {{{"type", "Animator"}, {"states", states}}}}}}}};
        platform::TakeLoggedProblems();
        EXPECT_TRUE(engine.LoadSceneJson(scene, "Broken")) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        for (const auto& line : platform::TakeLoggedProblems()) {
            log += line.text + "\n";
        }
    }
    platform::Engine engine;
    std::string log;
};

TEST(AnimErrors, RotationKeysNeedThreeAngles) {
    platform::RegisterAnimComponents();
    // Two numbers are a valid key value to the scene loader, which accepts arrays of 2 to 4. Only
    // the rotation track asks for three, so the load succeeds and the mistake turns up in the log.
    json states = {{{"name", "A"}, {"tracks", {Track("", "rotation", {Key(0, {1, 2})})}}}};
    // The log is copied out, because the temporary and its engine are gone at the end of this
    // statement.
    const std::string log = AnimatorWithStates(states).log;
    EXPECT_NE(log.find("track 0 (rotation): key 0: expected [x, y, z] in degrees"), std::string::npos) << log;
}

TEST(AnimErrors, MistakesAreLoggedWithTheStateAndTrackAndLeftOut) {
    platform::RegisterAnimComponents();
    json states = {{{"name", "A"},
                    {"tracks",
                     {Track("Missing", "position", {Key(0, {1, 2})}), Track("", "color", {Key(0, true)}),
                      Track("", "position", {Key(0, {5, 6})}, "wobbly")}},
                    {"transitions", {{{"to", "Nowhere"}, {"trigger", "go"}}, {{"to", "A"}}}}}};
    // Kept as a named object because its engine is needed after the log checks.
    AnimatorWithStates broken(states);
    const std::string& log = broken.log;
    platform::Engine& engine = broken.engine;
    for (const char* want :
         {"Thing: Animator: state \"A\", track 0 (position): no object \"Missing\"",
          "track 1 (color): key 0: expected [r, g, b] or [r, g, b, a]",
          "track 2 (position): unknown ease \"wobbly\"; linear is used",
          "state \"A\": transition to unknown state \"Nowhere\"", "transition to \"A\" has no condition"}) {
        EXPECT_NE(log.find(want), std::string::npos) << "expected \"" << want << "\" in:\n" << log;
    }
    GameObject* thing = engine.world().FindPath("Thing");
    // The unknown ease costs track 2 only its curve, not its keys, and a position of two numbers
    // leaves z at 0.
    EXPECT_EQ(thing->transform().localPosition(), (platform::Vec3{5, 6, 0})) << "the good track still plays";

    auto* animator = thing->GetComponent<Animator>();
    animator->SetTrigger("typo");
    // The constructor already took the earlier messages, so whatever is here was logged by
    // SetTrigger.
    EXPECT_NE(platform::TakeLoggedProblems().size(), 0u)
        << "a parameter no transition uses is worth a warning";
    EXPECT_FALSE(animator->Play("Nowhere"));
}

TEST(AnimErrors, BadKeyValuesAreSceneLoadErrors) {
    platform::RegisterAnimComponents();
    // Text is no valid value for any track, so this fails the load itself, unlike a wrong count of
    // numbers, which is logged later.
    json states = {{{"name", "A"}, {"tracks", {Track("", "position", {Key(0, "up")})}}}};
    json scene = {
        {"objects", {{{"name", "Thing"}, {"components", {{{"type", "Animator"}, {"states", states}}}}}}}};
    platform::Engine engine;
    EXPECT_FALSE(engine.LoadSceneJson(scene, "Broken"));
    EXPECT_NE(engine.LastLoadError().find("expected true/false, a number or an array of 2 to 4 numbers"),
              std::string::npos)
        << engine.LastLoadError();
    // Empties the shared log, so that problems from this failed load don't reach a later test.
    platform::TakeLoggedProblems();
}

} // namespace
