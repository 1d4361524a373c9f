/*
 * Starts tweens on game objects, steps an engine by sixtieths of a second and checks the values,
 * timing, callbacks and log lines that result. A tween is set up by one call with chained setters
 * and advances as frames are stepped, reaching its callbacks by method name on a component. A
 * probe component records what it receives and the frame of completion, and adds to an event log
 * shared by the tests. Expected numbers come from counting 60 frames to a second, so a change in
 * when a tween takes its first step shifts many of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;
using enginetest::kFrame60;
using enginetest::RunFrames;

// Outlives the probes: a callback that reached a removed probe would still show here.
std::vector<std::string>& TweenEvents() {
    // One list serves the whole process, so entries from one test would still be there in the next
    // if SetUp did not clear it.
    static std::vector<std::string> events;
    return events;
}

class TweenProbe : public Behaviour {
public:
    // Tweens reach these methods through the strings, so a string changed here must change in the
    // setOnUpdate and setOnComplete calls too.
    static void Reflect(Registrar<TweenProbe>& r) {
        r.Method<&TweenProbe::onValue>("onValue")
            .Method<&TweenProbe::onMove>("onMove")
            .Method<&TweenProbe::onDone>("onDone");
    }
    // Logs "update" while onMove does not, so a test that runs both kinds of tween sees only the
    // value tween's updates in the event order.
    void onValue(float v) {
        values.push_back(v);
        TweenEvents().push_back("update");
    }
    void onMove(Vec3 p) { moves.push_back(p); }
    void onDone() {
        doneFrame = Time::frameCount();
        TweenEvents().push_back("done");
    }

    std::vector<float> values;
    std::vector<Vec3> moves;
    // -1 means not completed; RunUntilDone waits for it to turn non-negative.
    int64_t doneFrame = -1;
};

// Removes its object when a tween reports the end value.
class TweenRemover : public Behaviour {
public:
    static void Reflect(Registrar<TweenRemover>& r) { r.Method<&TweenRemover::removeAtEnd>("removeAtEnd"); }
    // The exact comparison works because a tween's last update carries the end value itself, not a
    // close one. The call destroys this component along with its object, so no member may be
    // touched after it.
    void removeAtEnd(float v) {
        if (v == 1.0f) {
            DestroyImmediate(&gameObject());
        }
    }
};

class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global().Register<TweenProbe>("TweenProbe");
        TweenEvents().clear();
        object = GameObject::Create("Tweened");
        probe = object->AddComponent<TweenProbe>();
    }
    // Frames until the probe's completion ran, at most `limit`.
    void RunUntilDone(int limit = 1000) {
        // Returns at once if doneFrame is already set, so a second wait on the same probe needs it
        // put back to -1. The ASSERT below leaves only this helper: the calling test runs on after
        // a failure.
        for (int i = 0; i < limit && probe->doneFrame < 0; ++i) {
            engine.Frame(kFrame60);
        }
        ASSERT_GE(probe->doneFrame, 0) << "the tween never completed";
    }

    // Declared first, so it is built before SetUp creates objects. The pointers below do not own
    // anything, and they dangle once a test destroys the object.
    Engine engine;
    GameObject* object = nullptr;
    TweenProbe* probe = nullptr;
};

void ExpectNear(Vec3 got, Vec3 expected, float tolerance, const char* what) {
    // A NaN on any axis fails too, since every comparison with NaN is false.
    EXPECT_TRUE(std::fabs(got.x - expected.x) <= tolerance && std::fabs(got.y - expected.y) <= tolerance &&
                std::fabs(got.z - expected.z) <= tolerance)
        << what << ": expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got (" << got.x
        << ", " << got.y << ", " << got.z << ")";
}

class TweenEndValues : public Tweens, public ::testing::WithParamInterface<const char*> {};

// Runs once for each easing name listed in the instantiation below. Both tweens last 0.5 s and the
// move is started first, so its end position can be checked once the value tween has completed.
TEST_P(TweenEndValues, LastUpdateCarriesExactlyTheEndValueThenCompletion) {
    // Values whose difference does not round-trip in float, so a computed end would miss.
    const Vec3 start{0.1f, 5, -7.3f}, end{12.9f, -3, 0.3f};
    object->transform().SetPosition(start);
    Tween::Move(*object, end, 0.5f).setEase(GetParam()).setOnUpdate("onMove");
    Tween::Value(*object, 0.1f, 0.3f, 0.5f).setEase(GetParam()).setOnUpdate("onValue").setOnComplete("onDone");
    RunUntilDone();
    Vec3 p = object->transform().position();
    EXPECT_TRUE(p == end) << "position: expected exactly (12.9, -3, 0.3) got (" << p.x << ", " << p.y << ", " << p.z
                          << ")";
    ASSERT_FALSE(probe->moves.empty());
    EXPECT_TRUE(probe->moves.back() == end) << "the move's last update is not the end value";
    ASSERT_FALSE(probe->values.empty());
    EXPECT_EQ(probe->values.back(), 0.3f) << "value: expected exactly 0.3 got " << probe->values.back();
    // The index size() - 2 below would wrap round on a shorter log.
    ASSERT_GE(TweenEvents().size(), 2u);
    EXPECT_EQ(TweenEvents().back(), "done");
    EXPECT_EQ(TweenEvents()[TweenEvents().size() - 2], "update") << "completion comes right after the last update";
    EXPECT_EQ(std::count(TweenEvents().begin(), TweenEvents().end(), "done"), 1);
    EXPECT_FALSE(Tween::IsTweening(*object));

    RunFrames(engine, 5);
    EXPECT_EQ(std::count(TweenEvents().begin(), TweenEvents().end(), "done"), 1) << "completion ran twice";
}

INSTANTIATE_TEST_SUITE_P(Easings, TweenEndValues,
                         ::testing::Values("linear", "easeInExpo", "easeOutExpo", "easeInOutQuad", "easeOutQuad",
                                           "easeOutElastic", "easeOutBounce", "spring"));

TEST_F(Tweens, SpeedGivesTheDurationFromTheDistance) {
    // 5 units at 2.5 units/s: 2 s, halfway after 1 s.
    Tween::Move(*object, {3, 4, 0}, 99).setSpeed(2.5f).setEase("linear").setOnComplete("onDone");
    RunFrames(engine, 60);
    // The tolerance covers one frame of travel, 2.5 / 60 = 0.042 units.
    ExpectNear(object->transform().position(), {1.5f, 2, 0}, 0.05f, "after 1 s of a 2 s move");
    RunUntilDone();
    EXPECT_NEAR(probe->doneFrame, 120, 1) << "expected completion near frame 120 got " << probe->doneFrame;

    // Value tweens measure the distance between the numbers.
    probe->doneFrame = -1;
    // The frame count runs on from the first tween, so this one is measured from here. The
    // distance is taken without its sign: 10 to 4 is 6 units, 0.5 s at 12 per second.
    const int64_t begun = Time::frameCount();
    Tween::Value(*object, 10, 4, 99).setSpeed(12).setOnComplete("onDone");
    RunUntilDone();
    EXPECT_NEAR(probe->doneFrame - begun, 30, 1) << "6 at 12/s: expected 30 frames got " << probe->doneFrame - begun;
}

TEST_F(Tweens, StartValuesAreTakenWhenTheDelayIsOver) {
    object->transform().SetPosition({0, 0, 0});
    Tween::Move(*object, {10, 0, 0}, 1).setDelay(0.5f).setEase("linear").setOnComplete("onDone");
    RunFrames(engine, 15);
    EXPECT_TRUE(object->transform().position() == Vec3(0, 0, 0)) << "moved during its delay";
    object->transform().SetPosition({6, 0, 0}); // the game moves it before the tween begins
    // Frame 35 is 5 frames past the 30 of delay. Starting from 6 gives 6 + 4 * 5 / 60 = 6.33; a
    // start captured when the tween was created, at 0, would give 0.83.
    RunFrames(engine, 20);
    const float x = object->transform().position().x;
    EXPECT_GT(x, 6.0f) << "expected to start from 6, got " << x;
    EXPECT_LT(x, 7.0f) << "expected to start from 6, got " << x;
    RunUntilDone();
    EXPECT_NEAR(probe->doneFrame, 90, 1) << "0.5 s delay + 1 s: expected frame 90 got " << probe->doneFrame;
    EXPECT_TRUE(object->transform().position() == Vec3(10, 0, 0));
}

TEST_F(Tweens, ScaleFromShowsTheStartAtOnceAndEndsOnTheScaleItHad) {
    object->transform().SetLocalScale({2, 2, 2});
    // The vector passed is the start; the end is the scale of (2, 2, 2) that the object has at
    // this call. It must therefore be read before the start scale is written over it.
    Tween::ScaleFrom(*object, {0, 0, 0}, 0.5f).setDelay(0.5f).setOnComplete("onDone");
    EXPECT_TRUE(object->transform().localScale() == Vec3(0, 0, 0)) << "the start scale shows during the delay";
    RunUntilDone();
    EXPECT_TRUE(object->transform().localScale() == Vec3(2, 2, 2));
}

TEST_F(Tweens, LocalMovesFollowTheParentWorldMovesDoNot) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* world = GameObject::Create("World");
    GameObject* local = GameObject::Create("Local");
    world->transform().SetParent(&parent->transform(), false);
    local->transform().SetParent(&parent->transform(), false);

    // Points the fixture at a probe on the local object, because RunUntilDone watches whichever
    // probe this member names.
    probe = local->AddComponent<TweenProbe>();
    Tween::Move(*world, {0, 5, 0}, 1).setEase("linear");
    Tween::MoveLocal(*local, {0, 5, 0}, 1).setEase("linear").setOnComplete("onDone");
    RunFrames(engine, 30);
    // Halfway through, the parent jumps 10 units. The local move is carried along and ends at (20,
    // 5, 0) in the world, while the world move has to make up for the jump to end at (0, 5, 0).
    parent->transform().SetPosition({20, 0, 0});
    RunUntilDone();
    ExpectNear(world->transform().position(), {0, 5, 0}, 1e-4f, "world move under a moved parent");
    EXPECT_TRUE(local->transform().localPosition() == Vec3(0, 5, 0));
    ExpectNear(local->transform().position(), {20, 5, 0}, 1e-4f, "local move under a moved parent");
}

TEST_F(Tweens, AxesMaskLeavesTheOtherAxesToTheGame) {
    object->transform().SetPosition({0, 1, 0});
    // The 100 belongs to the axis left out of the mask and must never show.
    Tween::MoveAxes(*object, kAxisX | kAxisZ, {5, 100, -5}, 1).setOnComplete("onDone");
    RunFrames(engine, 20);
    Vec3 p = object->transform().position();
    // Writes back the tween's own x and z and changes y alone. Ending with y at 1 would mean the
    // tween restores a y it remembered from its start.
    object->transform().SetPosition({p.x, 7, p.z});
    RunUntilDone();
    EXPECT_TRUE(object->transform().position() == Vec3(5, 7, -5))
        << "got (" << object->transform().position().x << ", " << object->transform().position().y << ", "
        << object->transform().position().z << ")";
}

TEST_F(Tweens, RotationsTakeTheShortWayRound) {
    struct Case {
        float from, to;
    };
    // The short ways are 160 degrees through 0, then 20 through 0 in each direction, then 20
    // through 180. Plain interpolation of the numbers would go the long way in the last three.
    for (Case c : {Case{80, -80}, Case{350, 10}, Case{10, 350}, Case{-170, 170}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        object->transform().SetEulerAngles({0, c.from, 0});
        probe->doneFrame = -1;
        Tween::RotateAxes(*object, kAxisY, {0, c.to, 0}, 1).setEase("linear").setOnComplete("onDone");
        const Vec3 startForward = object->transform().forward();
        const Vec3 endForward = Quat::Euler(0, c.to, 0) * Vec3::Forward();
        // The sum of two unit headings points midway along the shorter arc. Headings exactly
        // opposite would cancel out and leave no middle, so a half turn cannot be a case here.
        const Vec3 shortMiddle = (startForward + endForward).Normalized();
        // Every heading on the short arc is at least as close to its middle as the ends are.
        const float bound = Vec3::Dot(startForward, shortMiddle) - 1e-3f;
        float worst = 1;
        for (int i = 0; i < 120 && probe->doneFrame < 0; ++i) {
            engine.Frame(kFrame60);
            worst = std::min(worst, Vec3::Dot(object->transform().forward(), shortMiddle));
        }
        ASSERT_GE(probe->doneFrame, 0);
        EXPECT_GE(worst, bound) << "the heading left the short arc";
        ExpectNear(object->transform().forward(), endForward, 1e-4f, "end heading");
    }
}

TEST_F(Tweens, CancelStopsWithoutCallbacks) {
    Tween::Move(*object, {10, 0, 0}, 1).setOnUpdate("onMove").setOnComplete("onDone");
    Tween::Value(*object, 0, 1, 1).setOnUpdate("onValue");
    RunFrames(engine, 10);
    const Vec3 at = object->transform().position();
    const size_t updates = probe->moves.size() + probe->values.size();
    Tween::Cancel(*object);
    EXPECT_FALSE(Tween::IsTweening(*object));
    // Longer than the 60 frames the tweens would have needed, so a completion that was merely late
    // would show.
    RunFrames(engine, 90);
    EXPECT_TRUE(object->transform().position() == at) << "moved after cancel";
    EXPECT_EQ(probe->moves.size() + probe->values.size(), updates) << "updates after cancel";
    EXPECT_EQ(probe->doneFrame, -1) << "completion after cancel";
    EXPECT_EQ(engine.tweens().Count(), 0u);
}

TEST_F(Tweens, ATweenOnARemovedObjectDoesNothing) {
    Tween::Move(*object, {10, 0, 0}, 0.5f).setOnUpdate("onMove").setOnComplete("onDone");
    RunFrames(engine, 5);
    TweenEvents().clear();
    Destroy(object);
    RunFrames(engine, 60);
    // The probe went with its object, so the shared log is read instead of the probe's fields.
    EXPECT_TRUE(TweenEvents().empty());
    EXPECT_EQ(engine.tweens().Count(), 0u);

    // Removed in its own last update: the completion is dropped.
    TypeRegistry::Global().Register<TweenRemover>("TweenRemover");
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<TweenProbe>();
    other->AddComponent<TweenRemover>();
    Tween::Value(*other, 0, 1, 0.2f).setOnComplete("onDone");
    // Both tweens end in the same frame, and the order they were started in matters. The first
    // completes and logs "done"; the second then removes the object in its update, so its own
    // completion has no one to go to.
    Tween::Value(*other, 0, 1, 0.2f).setOnUpdate("removeAtEnd").setOnComplete("onDone");
    RunFrames(engine, 30);
    EXPECT_EQ(std::count(TweenEvents().begin(), TweenEvents().end(), "done"), 1)
        << "only the tween ahead of the removal may complete";
}

TEST_F(Tweens, UnknownNamesAreLoggedOnceAndTheTweenGoesOn) {
    // Empties the log so that the counts below hold lines from this tween alone.
    platform::TakeLoggedProblems();
    Tween::Move(*object, {4, 0, 0}, 0.25f).setEase("noSuchEase").setOnUpdate("noSuchMethod").setOnComplete("onDone");
    // The tween lasts about 15 frames, so a message repeated each frame would count far above 1.
    RunUntilDone();
    EXPECT_TRUE(object->transform().position() == Vec3(4, 0, 0));
    const auto problems = platform::TakeLoggedProblems();
    auto mentions = [&](const std::string& what) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const LogLine& l) { return l.text.find(what) != std::string::npos; });
    };
    EXPECT_EQ(mentions("noSuchEase"), 1);
    EXPECT_EQ(mentions("noSuchMethod"), 1) << "said once, not every frame";
}

TEST_F(Tweens, TimeScaleZeroFreezesThem) {
    Tween::Move(*object, {10, 0, 0}, 1).setEase("linear").setOnComplete("onDone");
    RunFrames(engine, 30);
    const Vec3 at = object->transform().position();
    Time::SetTimeScale(0);
    RunFrames(engine, 200);
    EXPECT_TRUE(object->transform().position() == at) << "moved at time scale 0";
    EXPECT_EQ(probe->doneFrame, -1);
    Time::SetTimeScale(0.1f);
    RunFrames(engine, 60);
    // 60 frames are 1 s of real time and 0.1 s at this scale; at 10 units per second that is 1
    // unit.
    ExpectNear(object->transform().position(), {at.x + 1, 0, 0}, 0.05f, "0.1 s of game time at scale 0.1");
    Time::SetTimeScale(1);
    RunUntilDone();
    EXPECT_TRUE(object->transform().position() == Vec3(10, 0, 0));
}

} // namespace

namespace {

TEST_F(Tweens, ATweenOfWholeFramesEndsOnItsLastFrameWithOneEndValue) {
    // 2 s at 60 frames/s: a count from 0 to 300 must give 300 once, in frame 120, not a near
    // 300 (that a whole-number display shows as 300) in frame 120 and the end in frame 121.
    Tween::Value(*object, 0, 300, 2).setEase("easeOutQuad").setOnUpdate("onValue").setOnComplete("onDone");
    // The number of the first frame the tween can run in. With first at 1, completion in frame 120
    // gives 120 - 1 + 1 = 120 frames.
    const int64_t first = engine.time().frameCount + 1;
    RunUntilDone();
    EXPECT_EQ(probe->doneFrame - first + 1, 120);
    ASSERT_GE(probe->values.size(), 2u);
    EXPECT_EQ(probe->values.back(), 300.0f);
    // One frame before the end the value is 300 * (1 - (1 / 120)^2) = 299.98, which the cast cuts
    // to 299.
    EXPECT_LT(static_cast<int>(probe->values[probe->values.size() - 2]), 300);
}

TEST_F(Tweens, CallbacksGoToTheNamedObjectWhenOneIsGiven) {
    GameObject* button = GameObject::Create("Button");
    // The button has no probe, so "onDone" can only be received through the callback target.
    Tween::Scale(*button, {1, 1, 1}, 0.25f).setCallbackTarget(*object).setOnComplete("onDone");
    RunUntilDone(60);
    EXPECT_TRUE(button->transform().localScale() == Vec3(1, 1, 1));

    // A named object that is gone takes the callbacks with it, the tween itself still ends.
    GameObject* panel = GameObject::Create("Panel");
    // With a probe on it, the panel would log a second "done" if the callback were still
    // delivered.
    panel->AddComponent<TweenProbe>();
    Tween::Scale(*button, {2, 2, 2}, 0.25f).setCallbackTarget(*panel).setOnComplete("onDone");
    DestroyImmediate(panel);
    RunFrames(engine, 30);
    EXPECT_TRUE(button->transform().localScale() == Vec3(2, 2, 2));
    // The one entry comes from the first tween.
    EXPECT_EQ(std::count(TweenEvents().begin(), TweenEvents().end(), "done"), 1);
}

} // namespace
