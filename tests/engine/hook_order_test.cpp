/*
 * Runs small scenes through the engine frame by frame and compares the exact sequence of lifecycle
 * hooks and physics steps with a written list. Probe behaviours append to one static log, so a
 * test that compares the log clears it first, and the log's order is the order in which the engine
 * made the calls. SceneBuilder keeps objects detached until Commit, which lets a scenario hang
 * actions on hooks before the first Awake can fire. The physics tests feed fixed amounts of real
 * time per frame and count the steps that come out; the last tests cover waking on AddComponent
 * and activity inherited from parents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;
using enginetest::Join;

// A function-local static that outlives a single test, so entries left by one test stay in it
// until the next one clears them.
std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

// Records every hook as "Object.Hook"; the test hangs actions on the hooks it needs.
class HookRecorder : public Behaviour {
public:
    // Empty unless a scenario sets them, hence the checks before the calls. They run after their
    // own hook is logged, so whatever they trigger shows up behind its cause: "A.Start", then
    // "B.OnEnable".
    std::function<void()> atStart, atUpdate;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override {
        Record("Start");
        if (atStart) {
            atStart();
        }
    }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override {
        Record("Update");
        if (atUpdate) {
            atUpdate();
        }
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* hook) { HookLog().push_back(gameObject().name() + "." + hook); }
};

void RegisterHookRecorder() { TypeRegistry::Global().Register<HookRecorder>("HookRecorder"); }

// Builds objects detached, so that no hook runs before the scenario has hung its actions.
class SceneBuilder {
public:
    explicit SceneBuilder(World& world) : world_(world) {}

    // Sets the active and enabled flags while the object is still detached, so Commit meets the
    // final state and the set-up itself logs nothing. The returned recorder is where a scenario
    // hangs its actions.
    HookRecorder* Add(const std::string& name, GameObject* parent = nullptr, bool active = true,
                      bool enabled = true) {
        GameObject* o = world_.CreateDetached(name);
        o->SetActive(active);
        auto* r = o->AddComponent<HookRecorder>();
        r->SetEnabled(enabled);
        if (parent) {
            // A child stays out of roots_ because Commit reaches it through its parent: in the
            // destroy scenario C.Awake follows A's hooks although only A is a root.
            o->transform().SetParent(&parent->transform(), false);
        } else {
            roots_.push_back(o);
        }
        return r;
    }
    // Awake and OnEnable run inside this call, so it has to come after the scenario's build
    // function. Roots wake in the order they were added: with B added before A, the log begins
    // "B.Awake", "A.Awake".
    void Commit() { world_.Commit(roots_); }

private:
    World& world_;
    std::vector<GameObject*> roots_;
};

struct HookScenario {
    const char* name;
    // Frames are counted from 1. An action in the map that build returns runs only if its key lies
    // between 1 and this number.
    int frames;
    // Builds the scene; returns the actions to run just before a given frame.
    std::function<std::map<int, std::function<void()>>(SceneBuilder&, Engine&)> build;
    // "#N" marks the start of frame N (after the actions hung on it).
    std::vector<std::string> expected;
};

const std::vector<HookScenario>& Scenarios() {
    static const std::vector<HookScenario> scenarios = {
        {"PlainLifecycleOverTwoFrames", 2,
         [](SceneBuilder& b, Engine&) {
             b.Add("A");
             return std::map<int, std::function<void()>>{};
         },
         // 60 fps: no physics step in the first frame, one in the second.
         {"A.Awake", "A.OnEnable", "#1", "A.Start", "A.Update", "A.LateUpdate", "#2", "A.FixedUpdate", "A.Update",
          "A.LateUpdate"}},

        {"CreatedInactiveThenActivated", 2,
         [](SceneBuilder& b, Engine&) {
             // An inactive object gets no hook at Commit, not even Awake. The action runs before
             // the frame marker is pushed, so Awake and OnEnable are expected ahead of "#2" and
             // Start behind it. It captures the pointer by value because build has returned by
             // then.
             GameObject* a = &b.Add("A", nullptr, false)->gameObject();
             return std::map<int, std::function<void()>>{{2, [a] { a->SetActive(true); }}};
         },
         {"#1", "A.Awake", "A.OnEnable", "#2", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},

        {"ComponentDisabledAtLoadThenEnabled", 2,
         [](SceneBuilder& b, Engine&) {
             // In contrast to an inactive object, a disabled component on an active one still gets
             // Awake at Commit; OnEnable and Start wait for SetEnabled.
             HookRecorder* a = b.Add("A", nullptr, true, false);
             return std::map<int, std::function<void()>>{{2, [a] { a->SetEnabled(true); }}};
         },
         {"A.Awake", "#1", "A.OnEnable", "#2", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},

        {"DeactivatedDuringAnotherObjectsUpdate", 2,
         [](SceneBuilder& b, Engine&) {
             HookRecorder* a = b.Add("A");
             Ref<GameObject> other = &b.Add("B")->gameObject();
             // B has already started in frame 1, but A updates before it, so B loses both the
             // Update and the LateUpdate of that frame.
             a->atUpdate = [other] {
                 if (Time::frameCount() == 1) {
                     other->SetActive(false);
                 }
             };
             return std::map<int, std::function<void()>>{};
         },
         {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "#1", "A.Start", "B.Start", "A.Update", "B.OnDisable",
          "A.LateUpdate", "#2", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},

        {"DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame", 2,
         [](SceneBuilder& b, Engine&) {
             HookRecorder* a = b.Add("A");
             b.Add("C", &a->gameObject());
             // Destroy leaves A and its child C running to the end of the frame, so both still get
             // Update and LateUpdate. Then both receive OnDisable before either receives
             // OnDestroy, and frame 2 logs nothing after its marker.
             a->atUpdate = [a] { Destroy(&a->gameObject()); };
             return std::map<int, std::function<void()>>{};
         },
         {"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "#1", "A.Start", "C.Start", "A.Update", "C.Update",
          "A.LateUpdate", "C.LateUpdate", "A.OnDisable", "C.OnDisable", "A.OnDestroy", "C.OnDestroy", "#2"}},

        {"DestroyImmediateRemovesAtOnce", 2,
         [](SceneBuilder& b, Engine&) {
             HookRecorder* a = b.Add("A");
             Ref<GameObject> victim = &b.Add("B")->gameObject();
             // This runs in both frames. B's OnDisable and OnDestroy come in the middle of A's
             // Update in frame 1; in frame 2 B is already gone, and the second call is expected to
             // add nothing to the log.
             a->atUpdate = [victim] { DestroyImmediate(victim.get()); };
             return std::map<int, std::function<void()>>{};
         },
         {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "#1", "A.Start", "B.Start", "A.Update", "B.OnDisable",
          "B.OnDestroy", "A.LateUpdate", "#2", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},

        // Whatever a Start enables or adds starts in the next frame, before or after it in the order.
        {"EnablingALaterBehaviourDuringStart", 2,
         [](SceneBuilder& b, Engine&) {
             HookRecorder* a = b.Add("A");
             HookRecorder* later = b.Add("B", nullptr, true, false);
             // OnEnable arrives inside A's Start, but B is left out of the rest of frame 1, Update
             // and LateUpdate included. In frame 2 its Start comes before the first FixedUpdate.
             a->atStart = [later] { later->SetEnabled(true); };
             return std::map<int, std::function<void()>>{};
         },
         {"A.Awake", "A.OnEnable", "B.Awake", "#1", "A.Start", "B.OnEnable", "A.Update", "A.LateUpdate", "#2",
          "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},

        {"EnablingAnEarlierBehaviourDuringStart", 2,
         [](SceneBuilder& b, Engine&) {
             // Adding B first puts it ahead of A in the order. That changes the sequence in frame
             // 2, where B leads, but does not bring B's Start forward into frame 1.
             HookRecorder* earlier = b.Add("B", nullptr, true, false);
             HookRecorder* a = b.Add("A");
             a->atStart = [earlier] { earlier->SetEnabled(true); };
             return std::map<int, std::function<void()>>{};
         },
         {"B.Awake", "A.Awake", "A.OnEnable", "#1", "A.Start", "B.OnEnable", "A.Update", "A.LateUpdate", "#2",
          "B.Start", "B.FixedUpdate", "A.FixedUpdate", "B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}},

        {"AddComponentDuringStart", 2,
         [](SceneBuilder& b, Engine&) {
             HookRecorder* a = b.Add("A");
             // Create puts B into the world straight away, unlike the builder. It has no component
             // yet and so logs nothing until A's Start adds one, which wakes it on the spot.
             Ref<GameObject> later = GameObject::Create("B");
             a->atStart = [later] { later->AddComponent<HookRecorder>(); };
             return std::map<int, std::function<void()>>{};
         },
         {"A.Awake", "A.OnEnable", "#1", "A.Start", "B.Awake", "B.OnEnable", "A.Update", "A.LateUpdate", "#2",
          "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},

        {"InstantiateDuringUpdate", 2,
         [](SceneBuilder& b, Engine& e) {
             // The original is never committed, so no hook of "T" itself may appear; only the
             // copy, named "T(Clone)", wakes up.
             GameObject* original = e.world().CreateDetached("T", true);
             original->AddComponent<HookRecorder>();
             HookRecorder* a = b.Add("A");
             // Without the frame check, frame 2 would make a second clone and its hooks would
             // break the expected list.
             a->atUpdate = [original] {
                 if (Time::frameCount() == 1) {
                     Instantiate(*original);
                 }
             };
             return std::map<int, std::function<void()>>{};
         },
         {"A.Awake", "A.OnEnable", "#1", "A.Start", "A.Update", "T(Clone).Awake", "T(Clone).OnEnable", "A.LateUpdate",
          "#2", "T(Clone).Start", "A.FixedUpdate", "T(Clone).FixedUpdate", "A.Update", "T(Clone).Update",
          "A.LateUpdate", "T(Clone).LateUpdate"}},

        {"ChildOfAnInactiveParent", 4,
         [](SceneBuilder& b, Engine&) {
             // C is active itself but sits under an inactive parent, so neither object wakes at
             // Commit. Frame 3 runs with both switched off, which is why nothing stands between
             // "#3" and the hooks of the action for frame 4.
             GameObject* p = &b.Add("P", nullptr, false)->gameObject();
             b.Add("C", p);
             return std::map<int, std::function<void()>>{{2, [p] { p->SetActive(true); }},
                                                         {3, [p] { p->SetActive(false); }},
                                                         {4, [p] { p->SetActive(true); }}};
         },
         // Awake and Start once; OnEnable and OnDisable on every change.
         {"#1", "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "#2", "P.Start", "C.Start", "P.FixedUpdate",
          "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable", "C.OnDisable", "#3",
          "P.OnEnable", "C.OnEnable", "#4", "P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate",
          "C.LateUpdate"}},
    };
    return scenarios;
}

// GoogleTest finds this overload by argument type and prints the scenario's name instead of the
// raw bytes of the struct.
void PrintTo(const HookScenario& s, std::ostream* os) { *os << s.name; }

class HookOrder : public ::testing::TestWithParam<HookScenario> {};

TEST_P(HookOrder, HooksArriveInFrameOrder) {
    RegisterHookRecorder();
    const HookScenario& s = GetParam();
    Engine engine;
    // Cleared before the build function runs, since Awake and OnEnable are logged as early as
    // Commit and belong to the expected list.
    HookLog().clear();
    SceneBuilder builder(engine.world());
    auto actions = s.build(builder, engine);
    builder.Commit();
    for (int frame = 1; frame <= s.frames; ++frame) {
        // Runs ahead of the marker, so hooks fired by an action for frame 2 are logged between the
        // hooks of frame 1 and "#2".
        if (auto it = actions.find(frame); it != actions.end()) {
            it->second();
        }
        HookLog().push_back("#" + std::to_string(frame));
        engine.Frame(enginetest::kFrame60);
    }
    // Compared while the engine is still alive, so nothing logged during its destruction can get
    // into the result.
    EXPECT_EQ(HookLog(), s.expected) << "expected " << Join(s.expected) << "\n     got " << Join(HookLog());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HookOrder, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts physics steps and checks what FixedUpdate sees.
class StepCounter : public Behaviour {
public:
    // Notes the delta time seen inside the hook, so the test can tell whether Time::deltaTime()
    // switches to the fixed step here and back to the frame's length in Update.
    void FixedUpdate() override {
        HookLog().push_back(gameObject().name() + ".FixedUpdate");
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override { updateDeltas.push_back(Time::deltaTime()); }
    std::vector<float> fixedDeltas, updateDeltas;
};

class PhysicsRecorder : public EngineService {
public:
    // Shares the log with StepCounter, which makes the order between FixedUpdate and the service's
    // step visible.
    void PhysicsStep(float dt) override {
        HookLog().push_back("PhysicsStep");
        steps.push_back(dt);
    }
    std::vector<float> steps;
};

// One frame of realSeconds is run per entry of stepsPerFrame, so the length of that list also sets
// how many frames are counted.
struct StepCase {
    const char* name;
    double realSeconds;
    float timeScale;
    std::vector<int> stepsPerFrame;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSteps, FixedStepsComeFromAnAccumulatorOfGameTime) {
    TypeRegistry::Global().Register<StepCounter>("HookStepCounter");
    const StepCase& c = GetParam();
    Engine engine;
    PhysicsRecorder physics;
    engine.AddService(&physics);
    GameObject* o = GameObject::Create("Body");
    auto* counter = o->AddComponent<StepCounter>();
    Time::SetTimeScale(c.timeScale);
    engine.Frame(0); // Start, so that the first counted frame runs FixedUpdate

    std::vector<int> got;
    for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
        // The difference from this count gives the steps of this frame alone, however many came
        // before.
        size_t before = physics.steps.size();
        engine.Frame(c.realSeconds);
        got.push_back(static_cast<int>(physics.steps.size() - before));
    }
    EXPECT_EQ(got, c.stepsPerFrame);
    ASSERT_EQ(counter->fixedDeltas.size(), physics.steps.size()) << "one FixedUpdate per physics step";
    for (float d : counter->fixedDeltas) {
        EXPECT_EQ(d, 0.02f) << "Time::deltaTime() inside FixedUpdate";
    }
    for (float d : physics.steps) {
        EXPECT_EQ(d, 0.02f);
    }
    // The cap on real time applies before the time scale. With 0.1 s at scale 10, Update sees 1.0
    // s, which would be 50 steps, yet only 8 are expected.
    const float frameDelta = static_cast<float>(std::min(c.realSeconds, 0.1)) * c.timeScale;
    // Only the last entry is checked, because the zero-length frame before the loop also ran
    // Update.
    EXPECT_FLOAT_EQ(counter->updateDeltas.back(), frameDelta) << "Time::deltaTime() in Update";
    engine.RemoveService(&physics);
}

// Steps are 0.02 s long and the remainder carries over. At 60 fps frame 1 holds 0.0167 s and gives
// no step; frame 2 reaches 0.0333 s, gives one and keeps 0.0133 s; after six frames exactly five
// steps, or 0.1 s, are used up and the pattern repeats. At a tenth of the speed twelve frames are
// needed to gather 0.02 s.
INSTANTIATE_TEST_SUITE_P(Rates, PhysicsSteps,
                         ::testing::Values(StepCase{"At60Fps", 1.0 / 60, 1, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
                                           StepCase{"At30Fps", 1.0 / 30, 1, {1, 2, 2, 1, 2, 2}},
                                           // a stall counts as maximumDeltaTime (0.1 s)
                                           StepCase{"LongFrameIsCapped", 1.0, 1, {5, 5}},
                                           StepCase{"StepsPerFrameAreCapped", 0.1, 10, {8, 8}},
                                           StepCase{"TenthTimeScale", 1.0 / 60, 0.1f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                                           StepCase{"Paused", 1.0 / 60, 0, {0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two bodies are needed to show that the service steps once after both FixedUpdates, not once per
// object, and that the whole round repeats for the second step.
TEST(PhysicsStepOrder, EveryFixedUpdateComesBeforeTheServicesStep) {
    TypeRegistry::Global().Register<StepCounter>("HookStepCounter");
    Engine engine;
    PhysicsRecorder physics;
    engine.AddService(&physics);
    GameObject::Create("A")->AddComponent<StepCounter>();
    GameObject::Create("B")->AddComponent<StepCounter>();
    engine.Frame(0);
    HookLog().clear();
    engine.Frame(1.0 / 30 + 1.0 / 60); // 0.05 s: two steps
    std::vector<std::string> expected = {"A.FixedUpdate", "B.FixedUpdate", "PhysicsStep",
                                         "A.FixedUpdate", "B.FixedUpdate", "PhysicsStep"};
    EXPECT_EQ(HookLog(), expected) << "expected " << Join(expected) << "\n     got " << Join(HookLog());
    // The service is declared after the engine and is destroyed before it, so it has to be
    // unregistered while both exist.
    engine.RemoveService(&physics);
}

TEST(Activation, AddComponentOnAnActiveObjectWakesAtOnceAndStartsNextFrame) {
    RegisterHookRecorder();
    Engine engine;
    GameObject* o = GameObject::Create("A");
    // Besides putting the object through a frame while it is still empty, this gathers the first
    // 0.0167 s of game time. The next frame then passes 0.02 s, which is why A.FixedUpdate is in
    // the expected list.
    engine.Frame(enginetest::kFrame60);
    HookLog().clear();
    o->AddComponent<HookRecorder>();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    engine.Frame(enginetest::kFrame60);
    EXPECT_EQ(HookLog(),
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

// Separates an object's own flag from the effective state: activeSelf stays true on the leaf while
// an ancestor switches it off.
TEST(Activation, ActiveInHierarchyFollowsEveryParent) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    GameObject* leaf = GameObject::Create("Leaf");
    mid->transform().SetParent(&root->transform());
    leaf->transform().SetParent(&mid->transform());
    mid->SetActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Swaps which ancestor is inactive, so a check that looked only at the direct parent would
    // wrongly report the leaf as active.
    root->SetActive(false);
    mid->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "the root is still inactive";
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());

    // Moving under an inactive parent deactivates; moving out again reactivates.
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    leaf->transform().SetParent(&off->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    // With no parent the leaf becomes a root, and its own flag, never changed, decides again.
    leaf->transform().SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

} // namespace
