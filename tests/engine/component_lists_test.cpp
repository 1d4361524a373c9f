// Lookups by type and the frame hooks are served from lists the world keeps as components and
// objects come and go. Each case changes the scene one way, then compares what the lists give
// with a walk over every scene object, so that a list left stale by any change shows up.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;
using enginetest::Join;
using enginetest::kFrame60;

// A behaviour that notes each Update, and engine-like components under a common base that
// take no frame hooks at all.
class ListProbe : public Behaviour {
public:
    void Start() override { started = true; }
    void Update() override { updates->push_back(World::PathOf(gameObject())); }
    bool started = false;
    static inline std::vector<std::string>* updates = nullptr;
};
class ListBase : public Component {};
class ListLeafA : public ListBase {};
class ListLeafB : public ListBase {};

template <class T>
std::vector<std::string> Names(const std::vector<T*>& components) {
    std::vector<std::string> out;
    for (const T* c : components) {
        out.push_back(World::PathOf(c->gameObject()));
    }
    return out;
}

// What a walk over the scene finds, in scene order: the answer the lists must give.
template <class T>
std::vector<std::string> Walk(World& world, bool includeInactive) {
    std::vector<std::string> out;
    for (GameObject* o : world.SceneObjects()) {
        if (includeInactive || o->activeInHierarchy()) {
            for (T* c : o->GetComponents<T>()) {
                out.push_back(World::PathOf(c->gameObject()));
            }
        }
    }
    return out;
}

std::vector<std::string> ExpectedUpdates(World& world) {
    std::vector<std::string> out;
    for (GameObject* o : world.SceneObjects()) {
        for (ListProbe* p : o->GetComponents<ListProbe>()) {
            if (p->isActiveAndEnabled()) {
                out.push_back(World::PathOf(*o));
            }
        }
    }
    return out;
}

GameObject* Make(const std::string& name, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name);
    if (parent) {
        o->transform().SetParent(parent, false);
    }
    return o;
}

struct ListCase {
    const char* name;
    std::function<void(Engine&)> change;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ComponentLists : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override {
        ListProbe::updates = &updates;
        TypeRegistry::Global().Register<ListProbe>("ListProbe");
        TypeRegistry::Global().Register<ListLeafA>("ListLeafA");
        TypeRegistry::Global().Register<ListLeafB>("ListLeafB");
        // A: probe. B: probe, child B1 with probe and leaf A. C: leaf B, then probe.
        Make("A")->AddComponent<ListProbe>();
        GameObject* b = Make("B");
        b->AddComponent<ListProbe>();
        GameObject* b1 = Make("B1", &b->transform());
        b1->AddComponent<ListProbe>();
        b1->AddComponent<ListLeafA>();
        GameObject* c = Make("C");
        c->AddComponent<ListLeafB>();
        c->AddComponent<ListProbe>();
        enginetest::RunFrames(engine, 2);
    }
    void TearDown() override { ListProbe::updates = nullptr; }

    Engine engine;
    std::vector<std::string> updates;
};

GameObject* At(const std::string& path) { return CurrentWorld().FindPath(path); }

TEST_P(ComponentLists, LookupsAndHooksMatchAWalkOverTheScene) {
    GetParam().change(engine);
    engine.Frame(kFrame60);
    updates.clear();
    engine.Frame(kFrame60); // a frame in which nothing changes: every hook list must be current
    World& world = engine.world();
    for (bool inactive : {false, true}) {
        const std::string which = inactive ? " (inactive included)" : "";
        auto probes = Walk<ListProbe>(world, inactive);
        auto got = Names(world.FindObjectsOfType<ListProbe>(inactive));
        EXPECT_EQ(got, probes) << "probes" << which << ": expected " << Join(probes) << " got " << Join(got);
        auto bases = Walk<ListBase>(world, inactive);
        got = Names(world.FindObjectsOfType<ListBase>(inactive));
        EXPECT_EQ(got, bases) << "by base class" << which << ": expected " << Join(bases) << " got " << Join(got);
        auto leaves = Walk<ListLeafA>(world, inactive);
        got = Names(world.FindObjectsOfType<ListLeafA>(inactive));
        EXPECT_EQ(got, leaves) << "one leaf class" << which << ": expected " << Join(leaves) << " got " << Join(got);
    }
    auto bases = Walk<ListBase>(world, false);
    ListBase* first = world.FindObjectOfType<ListBase>();
    EXPECT_EQ(first ? World::PathOf(first->gameObject()) : "none", bases.empty() ? "none" : bases.front());
    auto expected = ExpectedUpdates(world);
    EXPECT_EQ(updates, expected) << "Update: expected " << Join(expected) << " got " << Join(updates);
    for (ListProbe* p : world.FindObjectsOfType<ListProbe>()) {
        EXPECT_TRUE(!p->isActiveAndEnabled() || p->started) << World::PathOf(p->gameObject()) << " never started";
    }
}

const ListCase kCases[] = {
    {"Nothing", [](Engine&) {}},
    {"ComponentsAddedToAnEarlierObject",
     [](Engine&) {
         At("A")->AddComponent<ListLeafB>();
         At("A")->AddComponent<ListProbe>();
     }},
    {"ComponentRemovedAtTheEndOfTheFrame", [](Engine&) { Destroy(At("B")->GetComponent<ListProbe>()); }},
    {"ComponentRemovedNow",
     [](Engine& e) {
         e.world().DestroyNow(*At("B/B1")->GetComponent<ListLeafA>());
         e.world().DestroyNow(*At("C")->GetComponent<ListProbe>());
     }},
    {"ComponentDisabled", [](Engine&) { At("B")->GetComponent<ListProbe>()->SetEnabled(false); }},
    {"ComponentDisabledAndEnabledAgain",
     [](Engine& e) {
         auto* p = At("B")->GetComponent<ListProbe>();
         p->SetEnabled(false);
         e.Frame(kFrame60);
         p->SetEnabled(true);
     }},
    {"ParentDeactivated", [](Engine&) { At("B")->SetActive(false); }},
    {"ParentDeactivatedAndReactivated",
     [](Engine& e) {
         At("B")->SetActive(false);
         e.Frame(kFrame60);
         At("B")->SetActive(true);
     }},
    {"ComponentAddedWhileInactiveThenReactivated",
     [](Engine& e) {
         At("C")->SetActive(false);
         At("C")->AddComponent<ListProbe>();
         At("C")->AddComponent<ListLeafA>();
         e.Frame(kFrame60);
         At("C")->SetActive(true);
     }},
    {"ObjectRemoved", [](Engine&) { Destroy(At("B")); }},
    {"ObjectRemovedNow", [](Engine&) { DestroyImmediate(At("A")); }},
    {"ObjectMadeAndRemovedInOneFrame",
     [](Engine&) {
         GameObject* o = Make("Brief");
         o->AddComponent<ListProbe>();
         o->AddComponent<ListLeafA>();
         Destroy(o);
     }},
    {"ChildMovedUnderAnInactiveParent",
     [](Engine&) {
         At("C")->SetActive(false);
         At("B/B1")->transform().SetParent(&At("C")->transform(), false);
     }},
    {"TemplateOriginalAndACopy",
     [](Engine& e) {
         GameObject* original = e.world().CreateDetached("Stamp", true);
         original->AddComponent<ListProbe>();
         original->AddComponent<ListLeafB>();
         Instantiate(*original);
     }},
    {"DetachedObjectsThrownAway",
     [](Engine& e) {
         GameObject* loose = e.world().CreateDetached("Loose");
         loose->AddComponent<ListProbe>();
         loose->AddComponent<ListLeafA>();
         e.world().Discard({loose});
     }},
    {"SceneChangeKeepsASurvivor",
     [](Engine& e) {
         DontDestroyOnLoad(At("B/B1"));
         const Json next = Json::parse(R"({"objects": [
             {"name": "D", "components": [{"type": "ListLeafA"}, {"type": "ListProbe"}]},
             {"name": "E", "active": false, "components": [{"type": "ListProbe"}, {"type": "ListLeafB"}]}
         ]})");
         ASSERT_TRUE(e.LoadSceneJson(next, "Next")) << enginetest::TakeProblemsText();
         At("B")->AddComponent<ListLeafB>(); // a survivor still changes after the load
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, ComponentLists, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hooks go only to classes that override them, in scene order, including components added to
// an earlier object after later ones started; a class without hooks is never called.
TEST(ComponentListHooks, UpdateOrderFollowsTheSceneNotTheOrderComponentsStarted) {
    std::vector<std::string> updates;
    ListProbe::updates = &updates;
    TypeRegistry::Global().Register<ListProbe>("ListProbe");
    Engine engine;
    GameObject* first = Make("First");
    Make("Second")->AddComponent<ListProbe>();
    engine.Frame(kFrame60);
    first->AddComponent<ListProbe>(); // starts a frame after Second's, yet comes first
    engine.Frame(kFrame60);
    updates.clear();
    engine.Frame(kFrame60);
    const std::vector<std::string> expected = {"First", "Second"};
    EXPECT_EQ(updates, expected) << "expected " << Join(expected) << " got " << Join(updates);
    ListProbe::updates = nullptr;
}

// Which classes get which hooks is worked out from the class when it is registered; a hook
// overridden anywhere between Component and the class, or out of reach, must still be called.
std::vector<std::string>* hookCalls = nullptr;
class HookMiddle : public Behaviour {
public:
    void Update() override { hookCalls->push_back(Type().name + ".Update"); }
};
class HookInherits : public HookMiddle {};
class HookPrivate : public Behaviour {
    void FixedUpdate() override { hookCalls->push_back("HookPrivate.FixedUpdate"); }
    void LateUpdate() override { hookCalls->push_back("HookPrivate.LateUpdate"); }
};
class HookAddsLate : public HookMiddle {
public:
    void LateUpdate() override { hookCalls->push_back("HookAddsLate.LateUpdate"); }
};

TEST(ComponentListHooks, InheritedAndPrivateOverridesAreCalled) {
    std::vector<std::string> calls;
    hookCalls = &calls;
    TypeRegistry::Global().Register<HookInherits>("HookInherits");
    TypeRegistry::Global().Register<HookPrivate>("HookPrivate");
    TypeRegistry::Global().Register<HookAddsLate>("HookAddsLate");
    Engine engine;
    engine.time().fixedDeltaTime = 1.0f / 60; // one physics step a frame
    GameObject* o = Make("Hooks");
    o->AddComponent<HookInherits>();
    o->AddComponent<HookPrivate>();
    o->AddComponent<HookAddsLate>();
    engine.Frame(kFrame60);
    calls.clear();
    engine.Frame(kFrame60);
    const std::vector<std::string> expected = {"HookPrivate.FixedUpdate", "HookInherits.Update",
                                               "HookAddsLate.Update", "HookPrivate.LateUpdate",
                                               "HookAddsLate.LateUpdate"};
    EXPECT_EQ(calls, expected) << "expected " << Join(expected) << " got " << Join(calls);
    hookCalls = nullptr;
}

} // namespace
