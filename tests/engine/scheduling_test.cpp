/*
 * Checks in which frame delayed calls, repeating calls, coroutines and removals take effect, and
 * in what order within a frame. A probe behaviour writes what ran, with the current frame number,
 * into a shared event log, and the tests compare it with exact entries such as tick@30. The
 * fixture registers the probe, empties the log and attaches a probe before each test. Tests then
 * schedule work by method name, step the engine by frames of fixed length and read the log back.
 * Names that cannot be scheduled or called must leave a logged problem instead of stopping the
 * run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;
using enginetest::Join;
using enginetest::kFrame60;
using enginetest::RunFrames;
using enginetest::TakeProblemsText;

// Outlives the probes, so that a call that reached a removed probe would still be seen.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// The frame number is read when the note is made, so an entry tells when the work ran, not when it
// was scheduled. A tick in frame 30 is stored as tick@30.
void Note(const std::string& what) { Events().push_back(what + "@" + std::to_string(Time::frameCount())); }

// Gives the tests single, repeating, argument-taking and coroutine methods to reach by name. The
// hooks stay silent unless logHooks is set, so that tests about calls and routines get a log
// without Update entries.
class SchedulingProbe : public Behaviour {
public:
    // The tests pass method names as strings, so a method must be registered here before one of
    // them can reach it. A probe method left out would be treated like noSuchMethod further down.
    static void Reflect(Registrar<SchedulingProbe>& r) {
        r.Method<&SchedulingProbe::fire>("fire")
            .Method<&SchedulingProbe::tick>("tick")
            .Method<&SchedulingProbe::tickThrice>("tickThrice")
            .Method<&SchedulingProbe::needsNumber>("needsNumber")
            .Method<&SchedulingProbe::waitOneSecond>("waitOneSecond")
            .Method<&SchedulingProbe::everyFrame>("everyFrame")
            .Method<&SchedulingProbe::countTo>("countTo")
            .Method<&SchedulingProbe::frameSteps>("frameSteps")
            .Method<&SchedulingProbe::onTween>("onTween");
    }

    void Update() override {
        if (logHooks) {
            Note("Update");
        }
    }
    void LateUpdate() override {
        if (logHooks) {
            Note("LateUpdate");
        }
    }
    void OnDestroy() override {
        if (logHooks) {
            Note("OnDestroy");
        }
    }

    void fire() { Note("fire"); }
    void tick() { Note("tick"); }
    // Notes tick rather than its own name, so Named("tick") counts its runs. The counter is raised
    // before the comparison, so the cancel happens inside the third call, while that call is still
    // running.
    void tickThrice() {
        Note("tick");
        if (++ticks == 3) {
            CancelInvoke("tickThrice");
        }
    }
    // Registered so that looking up the name succeeds and the failure comes from the missing
    // argument instead.
    void needsNumber(int) {}
    void onTween(float) { Note("tween"); }

    Routine waitOneSecond() {
        co_await WaitForSeconds(1);
        Note("waited");
    }
    // The loop has no exit, so something outside must end this routine. The note comes before the
    // wait, which is why merely starting it already logs one entry.
    Routine everyFrame() {
        for (;;) {
            Note("routine");
            co_await NextFrame();
        }
    }
    Routine countTo(int n) {
        for (int i = 1; i <= n; ++i) {
            Note("count" + std::to_string(i));
            co_await NextFrame();
        }
    }
    // Apart from begin, each note follows the wait it is named after, so its place in the log
    // shows where in a frame that wait resumes. The condition reads flag through this and may be
    // evaluated many frames later, so the probe must still exist then.
    Routine frameSteps() {
        Note("begin");
        co_await NextFrame();
        Note("nextFrame");
        co_await EndOfFrame();
        Note("endOfFrame");
        co_await WaitUntil([this] { return flag; });
        Note("until");
    }

    bool logHooks = false;
    bool flag = false;
    int ticks = 0;
};

class Scheduling : public ::testing::Test {
protected:
    // The engine member is already built when this runs, so objects can be created here. The event
    // log is static and would otherwise keep entries from an earlier test in the same process.
    void SetUp() override {
        TypeRegistry::Global().Register<SchedulingProbe>("SchedulingProbe");
        Events().clear();
        TakeLoggedProblems();
        probe = GameObject::Create("Probe")->AddComponent<SchedulingProbe>();
    }
    // The frame `what` was first noted in, or -1.
    int64_t FrameOf(const std::string& what) const {
        // Searching backwards from position 0 makes rfind a prefix test. The @ in the prefix keeps
        // count1 from matching count10, and for tick@30 the rest of the text, 30, is the result.
        for (const auto& e : Events()) {
            if (e.rfind(what + "@", 0) == 0) {
                return std::stoll(e.substr(what.size() + 1));
            }
        }
        return -1;
    }
    std::vector<std::string> Named(const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& e : Events()) {
            if (e.rfind(what + "@", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }

    Engine engine;
    SchedulingProbe* probe = nullptr;
};

// In the cases that fire, framesToRun goes 10 frames past expectedFrame, so a call that comes
// slightly late shows its real frame number instead of -1.
struct ScaleCase {
    const char* name;
    float timeScale;
    int64_t expectedFrame; // -1: never
    int framesToRun;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class SchedulingAtTimeScale : public Scheduling, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SchedulingAtTimeScale, OneSecondWaitsFireInTheFirstFrameThatReachesIt) {
    const ScaleCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    // Both kinds of wait are started before the first frame with the same length, so they must end
    // in the same frame.
    probe->Invoke("fire", 1);
    ASSERT_TRUE(probe->StartCoroutine("waitOneSecond"));
    RunFrames(engine, c.framesToRun);
    EXPECT_EQ(FrameOf("fire"), c.expectedFrame)
        << "Invoke: expected frame " << c.expectedFrame << " got " << FrameOf("fire");
    EXPECT_EQ(FrameOf("waited"), c.expectedFrame)
        << "WaitForSeconds: expected frame " << c.expectedFrame << " got " << FrameOf("waited");
}

// One second is 60 frames at normal speed, 600 at a scale of 0.1 and 6000 at 0.01. At 0 scaled
// time stands still, so 2000 frames must pass with nothing fired. The lambda's text becomes part
// of the test name, so each case name must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Scales, SchedulingAtTimeScale,
                         ::testing::Values(ScaleCase{"Normal", 1, 60, 70}, ScaleCase{"Tenth", 0.1f, 600, 610},
                                           ScaleCase{"Hundredth", 0.01f, 6000, 6010},
                                           ScaleCase{"Paused", 0, -1, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scheduling, RepeatingCallsKeepTheirRateAndStopWhenCancelled) {
    // The first call is due at 0.5 s, frame 30, and the next ones follow 15 frames apart at 45, 60
    // and 75. Frame 90 lies beyond the 80 frames run.
    probe->InvokeRepeating("tick", 0.5f, 0.25f);
    EXPECT_TRUE(probe->IsInvoking("tick"));
    EXPECT_TRUE(probe->IsInvoking());
    EXPECT_FALSE(probe->IsInvoking("fire"));
    RunFrames(engine, 80);
    std::vector<std::string> expected = {"tick@30", "tick@45", "tick@60", "tick@75"};
    EXPECT_EQ(Named("tick"), expected) << "expected " << Join(expected) << " got " << Join(Named("tick"));
    probe->CancelInvoke("tick");
    EXPECT_FALSE(probe->IsInvoking("tick"));
    // Frames 81 to 140 would hold calls at 90, 105, 120 and 135 if the cancel had not taken hold.
    RunFrames(engine, 60);
    EXPECT_EQ(Named("tick").size(), 4u) << "a cancelled repeating call fired again";
}

TEST_F(Scheduling, CancelInvokeWithoutANameCancelsEveryCall) {
    probe->Invoke("fire", 0.5f);
    probe->InvokeRepeating("tick", 0.1f, 0.1f);
    // Cancelled before any frame has run, with one single and one repeating call pending. The 60
    // frames below go past both due times, so an empty log means neither survived.
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking());
    RunFrames(engine, 60);
    EXPECT_TRUE(Events().empty()) << "got " << Join(Events());
}

TEST_F(Scheduling, ARepeatingCallCanCancelItself) {
    // A repeat of 0.1 s is six frames, so a call left running would fire about ten times in 60
    // frames. Stopping at three shows that a cancel from inside the call also drops its next
    // repeat.
    probe->InvokeRepeating("tickThrice", 0, 0.1f);
    RunFrames(engine, 60);
    EXPECT_EQ(Named("tick").size(), 3u) << "got " << Join(Named("tick"));
    EXPECT_FALSE(probe->IsInvoking());
}

TEST_F(Scheduling, DelayedCallsRunOnADisabledBehaviourButNotAfterRemoval) {
    probe->SetEnabled(false);
    // Due after 0.1 s, which is frame 6.
    probe->Invoke("fire", 0.1f);
    RunFrames(engine, 10);
    EXPECT_EQ(FrameOf("fire"), 6) << "a disabled behaviour still gets its delayed calls";

    auto* doomed = GameObject::Create("Doomed")->AddComponent<SchedulingProbe>();
    doomed->Invoke("tick", 0.1f);
    // Destroy waits for the end of the next frame, while DestroyImmediate below acts at once. Both
    // remove the owner before its call falls due, so either way the call has to be dropped.
    Destroy(&doomed->gameObject());
    auto* gone = GameObject::Create("Gone")->AddComponent<SchedulingProbe>();
    gone->Invoke("tick", 0.1f);
    DestroyImmediate(&gone->gameObject());
    // Objects made after the removals must not inherit the calls either.
    GameObject::Create("Fresh")->AddComponent<SchedulingProbe>();
    GameObject::Create("Fresh2")->AddComponent<SchedulingProbe>();
    RunFrames(engine, 20);
    EXPECT_TRUE(Named("tick").empty()) << "got " << Join(Named("tick"));
    // An empty log alone could also mean that a call is still queued; the count shows that the
    // queue has let go of it.
    EXPECT_EQ(engine.scheduler().PendingCount(), 0u);
}

TEST_F(Scheduling, DelayedRemovalHappensAtTheEndOfTheFrameItIsDueIn) {
    probe->logHooks = true;
    // A raw pointer could not be tested after the removal; the handle reads null once the object
    // is gone.
    Ref<GameObject> object = &probe->gameObject();
    Destroy(object.get(), 0.1f);
    RunFrames(engine, 5);
    EXPECT_TRUE(object) << "removed too early";
    engine.Frame(kFrame60);
    EXPECT_FALSE(object);
    // 0.1 s falls due in frame 6. OnDestroy must be the last entry, after the Update and
    // LateUpdate of that same frame.
    EXPECT_EQ(Events().back(), "OnDestroy@6");
}

TEST_F(Scheduling, RoutinesEndWhenTheirObjectIsDeactivatedNotWhenTheBehaviourIsDisabled) {
    GameObject* parent = GameObject::Create("Parent");
    probe->transform().SetParent(&parent->transform());
    ASSERT_TRUE(probe->StartCoroutine("everyFrame"));
    probe->SetEnabled(false);
    // One run at the start and one in each of the three frames make four.
    RunFrames(engine, 3);
    EXPECT_EQ(Named("routine").size(), 4u) << "disabling the behaviour must not stop it: " << Join(Events());

    parent->SetActive(false);
    RunFrames(engine, 2);
    parent->SetActive(true);
    // Object and behaviour are both switched on again, so a count that stays at four shows the
    // routine has ended and was not merely paused.
    probe->SetEnabled(true);
    RunFrames(engine, 3);
    EXPECT_EQ(Named("routine").size(), 4u) << "deactivation ends routines for good: " << Join(Events());
    EXPECT_EQ(engine.routines().RunningCount(), 0u);

    // Logs the fifth entry at once, and shows that a routine can be started anew after
    // deactivation ended the earlier one.
    ASSERT_TRUE(probe->StartCoroutine("everyFrame"));
    Destroy(&probe->gameObject());
    RunFrames(engine, 3);
    // One more run in the frame whose end removes the object, then none.
    EXPECT_EQ(Named("routine").size(), 6u) << "removal ends routines: " << Join(Events());
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(Scheduling, StartingARoutineOnAnInactiveObjectFails) {
    probe->gameObject().SetActive(false);
    EXPECT_FALSE(probe->StartCoroutine("everyFrame"));
    EXPECT_NE(TakeProblemsText().find("everyFrame"), std::string::npos);
    RunFrames(engine, 2);
    EXPECT_TRUE(Events().empty()) << "got " << Join(Events());
}

TEST_F(Scheduling, RoutineTakesItsArgument) {
    ASSERT_TRUE(probe->StartCoroutine("countTo", 3));
    EXPECT_EQ(Events(), std::vector<std::string>{"count1@0"}) << "runs to its first wait at once";
    RunFrames(engine, 4);
    std::vector<std::string> expected = {"count1@0", "count2@1", "count3@2"};
    EXPECT_EQ(Events(), expected) << "expected " << Join(expected) << " got " << Join(Events());
    // count3 comes in frame 2, and the routine needs to resume once more, in frame 3, to leave its
    // loop. Four frames are therefore enough for it to finish.
    EXPECT_EQ(engine.routines().RunningCount(), 0u);

    // The name is known, but text does not fit the int parameter, so the start is refused and
    // logged.
    EXPECT_FALSE(probe->StartCoroutine("countTo", "three"));
    EXPECT_NE(TakeProblemsText().find("countTo"), std::string::npos);
}

TEST_F(Scheduling, EachStepOfTheFrameComesInOrder) {
    // Puts the physics and draw steps into the same log as the probe's entries, so their order can
    // be compared directly.
    class Drawing : public EngineService {
    public:
        void PhysicsStep(float) override { Note("physics"); }
        void Draw() override { Note("draw"); }
    } drawing;
    engine.AddService(&drawing);
    probe->logHooks = true;
    engine.Frame(kFrame60); // Start; no physics step yet
    Events().clear();

    probe->Invoke("fire", 0);
    ASSERT_TRUE(probe->StartCoroutine("frameSteps"));
    Tween::Value(probe->gameObject(), 0, 1, 1).setOnUpdate("onTween");
    // Removal waits for the end of the coming frame, so the object still goes through all its
    // steps first. As flag stays false, the routine halts at its last wait and no until entry
    // appears.
    Destroy(&probe->gameObject());
    engine.Frame(kFrame60);
    std::vector<std::string> expected = {"begin@1",    "physics@2",   "Update@2", "fire@2", "nextFrame@2", "tween@2",
                                         "LateUpdate@2", "draw@2", "endOfFrame@2", "OnDestroy@2"};
    EXPECT_EQ(Events(), expected) << "expected " << Join(expected) << "\n     got " << Join(Events());
    // drawing is a local while the engine belongs to the fixture and outlives it, so the service
    // must be taken out before this function returns.
    engine.RemoveService(&drawing);
}

TEST_F(Scheduling, NextFrameAndEndOfFrameWaitsSeenFromUpdateAndLateUpdate) {
    probe->logHooks = true;
    engine.Frame(kFrame60);
    Events().clear();
    ASSERT_TRUE(probe->StartCoroutine("frameSteps"));
    // Frames 2 to 4 run with flag false, which holds the routine at WaitUntil. Setting it before
    // frame 5 gives until@5, between Update and LateUpdate, and frame 6 shows just the hooks.
    RunFrames(engine, 3);
    probe->flag = true;
    RunFrames(engine, 2);
    std::vector<std::string> expected = {
        "begin@1",       "Update@2",     "nextFrame@2", "LateUpdate@2", "endOfFrame@2", "Update@3",
        "LateUpdate@3",  "Update@4",     "LateUpdate@4", "Update@5",    "until@5",      "LateUpdate@5",
        "Update@6",      "LateUpdate@6"};
    EXPECT_EQ(Events(), expected) << "expected " << Join(expected) << "\n     got " << Join(Events());
}

TEST_F(Scheduling, UnknownNamesAreLoggedNotFatal) {
    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    // A call returns true when it failed as expected. The Invoke cases have no result to pass on
    // and return true outright, so for them the logged problem is the evidence. everyFrame and
    // fire do exist, but are the wrong kind of method for the call made.
    const std::vector<Case> cases = {
        {"Invoke", [&] { probe->Invoke("noSuchMethod", 0); return true; }},
        {"InvokeRepeating", [&] { probe->InvokeRepeating("noSuchMethod", 0, 1); return true; }},
        {"Invoke of a routine", [&] { probe->Invoke("everyFrame", 0); return true; }},
        {"StartCoroutine", [&] { return !probe->StartCoroutine("noSuchRoutine"); }},
        {"StartCoroutine of a plain method", [&] { return !probe->StartCoroutine("fire"); }},
        {"CallMethod", [&] { return !probe->CallMethod("noSuchMethod"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.call()) << "reported success";
        EXPECT_FALSE(TakeProblemsText().empty()) << "nothing was logged";
    }
    // A refused name must not leave an entry in the schedule.
    EXPECT_FALSE(probe->IsInvoking());
    probe->Invoke("needsNumber", 0); // found, but cannot be called without an argument
    RunFrames(engine, 2);
    EXPECT_NE(TakeProblemsText().find("needsNumber"), std::string::npos);
    EXPECT_TRUE(Events().empty()) << "got " << Join(Events());
}

} // namespace
