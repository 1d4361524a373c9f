/*
 * Tests the copying of object trees, templates loaded from content, and handles to removed
 * objects. A probe component carries plain values and several kinds of reference, so a test can
 * build a tree, instantiate it and compare each reference with the object it should lead to.
 * References into the copied tree must move to the copy, while references out of it stay as they
 * are. The template test writes a temporary project, which must exist before the engine opens it.
 * The removal test runs a frame after Destroy, which takes effect only at a frame's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"
#include "support/TempContent.h"

namespace {

using namespace platform;
using enginetest::kFrame60;

// Covers references to an object, to a component and inside a list, next to plain values. Apart
// from counting Awake calls it has no behaviour; the tests set the fields and read them back from
// the copies.
class TemplateProbe : public Behaviour {
public:
    // The names given here are also the keys used in the Crate content below, where count and
    // target are set by name.
    static void Reflect(Registrar<TemplateProbe>& r) {
        r.Field<&TemplateProbe::count>("count")
            .Field<&TemplateProbe::label>("label")
            .Field<&TemplateProbe::weights>("weights")
            .Field<&TemplateProbe::target>("target")
            .Field<&TemplateProbe::partner>("partner")
            .Field<&TemplateProbe::outside>("outside")
            .Field<&TemplateProbe::list>("list");
    }
    void Awake() override { ++awakes; }

    int count = 0;
    std::string label;
    std::vector<float> weights;
    Ref<GameObject> target;
    Ref<TemplateProbe> partner;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> list;
    // Static, so it adds up the Awake calls of all instances and would carry over between tests if
    // SetUp did not set it to 0.
    static inline int awakes = 0;
};

// The path is relative to o and leaves out o's own name, as in Child/Leaf. A path without a match
// gives null instead of dereferencing the missing transform.
GameObject* Child(GameObject* o, const std::string& path) {
    Transform* t = o->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Used in failure messages. A copy and its original have children of the same names, so the suffix
// helps tell a reference that still leads into a template from one that leads into the copy.
std::string NameOf(const GameObject* o) {
    if (!o) {
        return "null";
    }
    return World::PathOf(*o) + (o->isTemplate() ? " (template)" : "");
}

class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global().Register<TemplateProbe>("TemplateProbe");
        TemplateProbe::awakes = 0;
    }
    Engine engine;
};

TEST_F(Templates, InstantiateCopiesTheTreeAndPointsInnerReferencesAtTheCopies) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    GameObject* leaf = GameObject::Create("Leaf");
    child->transform().SetParent(&root->transform(), false);
    leaf->transform().SetParent(&child->transform(), false);
    // The inactive leaf here and the disabled component below check that off states are copied as
    // well. The leaf must still be reachable by path in the copy.
    leaf->SetActive(false);
    root->SetTag("Boat");
    root->SetLayer(4);
    child->transform().SetLocalPosition({1, 2, 3});

    auto* rootProbe = root->AddComponent<TemplateProbe>();
    auto* childProbe = child->AddComponent<TemplateProbe>();
    rootProbe->count = 3;
    rootProbe->label = "hull";
    rootProbe->weights = {0.5f, 2};
    rootProbe->target = child;
    rootProbe->partner = childProbe;
    rootProbe->outside = outside;
    // One entry inside the tree, one outside it and one null, so each outcome is seen for list
    // elements too. The null has to keep its place, or the copied list would not have three
    // entries.
    rootProbe->list = {leaf, outside, nullptr};
    childProbe->partner = rootProbe; // up the tree
    childProbe->target = outside;
    childProbe->SetEnabled(false);

    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    EXPECT_EQ(copy->tag(), "Boat");
    EXPECT_EQ(copy->layer(), 4);
    GameObject* copyChild = Child(copy, "Child");
    GameObject* copyLeaf = Child(copy, "Child/Leaf");
    ASSERT_NE(copyChild, nullptr) << "children keep their names";
    ASSERT_NE(copyLeaf, nullptr);
    EXPECT_NE(copyChild, child);
    EXPECT_FALSE(copyLeaf->activeSelf()) << "an inactive child stays inactive";
    EXPECT_TRUE(copyChild->transform().localPosition() == Vec3(1, 2, 3));

    auto* copyProbe = copy->GetComponent<TemplateProbe>();
    auto* copyChildProbe = copyChild->GetComponent<TemplateProbe>();
    ASSERT_NE(copyProbe, nullptr);
    ASSERT_NE(copyChildProbe, nullptr);
    EXPECT_EQ(copyProbe->count, 3);
    EXPECT_EQ(copyProbe->label, "hull");
    EXPECT_EQ(copyProbe->weights, (std::vector<float>{0.5f, 2}));
    EXPECT_EQ(copyProbe->target.get(), copyChild) << "expected the copy's child, got " << NameOf(copyProbe->target);
    EXPECT_EQ(copyProbe->partner.get(), copyChildProbe) << "a component reference inside the tree follows the copy";
    EXPECT_EQ(copyProbe->outside.get(), outside) << "a reference out of the tree stays";
    ASSERT_EQ(copyProbe->list.size(), 3u);
    EXPECT_EQ(copyProbe->list[0].get(), copyLeaf) << "got " << NameOf(copyProbe->list[0]);
    EXPECT_EQ(copyProbe->list[1].get(), outside);
    EXPECT_EQ(copyProbe->list[2].get(), nullptr);
    EXPECT_EQ(copyChildProbe->partner.get(), copyProbe) << "a reference up to the copied root follows the copy";
    EXPECT_EQ(copyChildProbe->target.get(), outside);
    EXPECT_FALSE(copyChildProbe->enabled()) << "a disabled component is copied disabled";

    // The original is untouched.
    EXPECT_EQ(rootProbe->target.get(), child);
    EXPECT_EQ(rootProbe->partner.get(), childProbe);
    EXPECT_EQ(childProbe->partner.get(), rootProbe);
}

TEST_F(Templates, CopiesArePlacedWhereAsked) {
    GameObject* original = GameObject::Create("Buoy");
    original->transform().SetLocalPosition({1, 2, 3});
    original->transform().SetLocalEulerAngles({0, 30, 0});
    GameObject* dock = GameObject::Create("Dock");
    // The dock is both moved and turned, so local and world placement give different numbers for
    // whatever is put under it.
    dock->transform().SetPosition({100, 0, 0});
    dock->transform().SetEulerAngles({0, 90, 0});

    GameObject* placed = Instantiate(*original, Vec3{5, 6, 7}, Quat::Euler(0, 45, 0));
    EXPECT_TRUE(placed->transform().position() == Vec3(5, 6, 7));
    // Rotations are compared by the angle between them, because quaternion components can differ
    // in rounding or sign for the same rotation.
    EXPECT_LT(Quat::Angle(placed->transform().rotation(), Quat::Euler(0, 45, 0)), 0.1f);
    EXPECT_EQ(placed->transform().parent(), nullptr);

    // With neither position nor rotation given, the original's (1, 2, 3) and its yaw of 30 degrees
    // become local values under the dock.
    GameObject* underDock = Instantiate(*original, std::nullopt, std::nullopt, &dock->transform());
    EXPECT_EQ(underDock->transform().parent(), &dock->transform());
    EXPECT_TRUE(underDock->transform().localPosition() == Vec3(1, 2, 3)) << "keeps its local placement";
    EXPECT_LT(Quat::Angle(underDock->transform().localRotation(), Quat::Euler(0, 30, 0)), 0.1f);

    // Taken as a local point under the dock, (100, 0, 5) would end up near (105, 0, -100). As a
    // world point it stays where it was asked for.
    GameObject* atPoint = Instantiate(*original, Vec3{100, 0, 5}, std::nullopt, &dock->transform());
    EXPECT_EQ(atPoint->transform().parent(), &dock->transform());
    const Vec3 p = atPoint->transform().position();
    EXPECT_NEAR((p - Vec3(100, 0, 5)).Magnitude(), 0, 1e-4f)
        << "a given position is in world terms: got (" << p.x << ", " << p.y << ", " << p.z << ")";
}

TEST_F(Templates, TemplateOriginalsStayOutOfTheSceneAndChangesReachLaterCopies) {
    testing_support::TempContent content;
    // target is the name of the child declared in the same template, so loading has to turn text
    // into a reference. Lid carries a probe as well, which makes two probes per copy.
    content.Template("Crate", {{"components", {{{"type", "TemplateProbe"}, {"count", 1}, {"target", "Lid"}}}},
                               {"children", {{{"name", "Lid"}, {"components", {{{"type", "TemplateProbe"}}}}}}}});
    content.WriteProject();
    ASSERT_TRUE(engine.OpenContent(content.Dir()));

    GameObject* original = LoadTemplate("Crate");
    ASSERT_NE(original, nullptr) << enginetest::TakeProblemsText();
    // A second load hands back the same object, so a change made through one pointer is seen by
    // whoever loads the template later.
    EXPECT_EQ(LoadTemplate("Crate"), original) << "built once";
    EXPECT_TRUE(original->isTemplate());
    EXPECT_FALSE(original->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
    // Runs a frame to give hooks a chance to fire before the count is checked.
    engine.Frame(kFrame60);
    EXPECT_EQ(TemplateProbe::awakes, 0) << "a template original gets no hooks";

    GameObject* first = Instantiate(*original);
    EXPECT_EQ(first->name(), "Crate(Clone)");
    EXPECT_EQ(first->GetComponent<TemplateProbe>()->target.get(), Child(first, "Lid"))
        << "got " << NameOf(first->GetComponent<TemplateProbe>()->target);
    // One Awake for the probe on the crate and one for the probe on its lid. No frame has run
    // since the copy was made, so both happened within Instantiate.
    EXPECT_EQ(TemplateProbe::awakes, 2);

    // Changing the original between two copies separates two rules: the second copy takes the 9
    // and the inactive lid, while the first keeps its 1 and its active lid.
    original->GetComponent<TemplateProbe>()->count = 9;
    Child(original, "Lid")->SetActive(false);
    GameObject* second = Instantiate(*original);
    EXPECT_EQ(second->GetComponent<TemplateProbe>()->count, 9);
    EXPECT_FALSE(Child(second, "Lid")->activeSelf());
    EXPECT_EQ(first->GetComponent<TemplateProbe>()->count, 1) << "an earlier copy keeps its values";
    EXPECT_TRUE(Child(first, "Lid")->activeSelf());
}

TEST_F(Templates, HandlesReadNullOnceTheTargetIsRemoved) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform().SetParent(&root->transform());
    auto* probe = child->AddComponent<TemplateProbe>();
    // The handles cover a parent, its child and a component on that child, so removing the root
    // alone must be seen to reach all three.
    Ref<GameObject> rootRef = root, childRef = child;
    Ref<TemplateProbe> probeRef = probe;

    Destroy(root);
    EXPECT_TRUE(rootRef && childRef && probeRef) << "Destroy takes effect at the end of the frame";
    engine.Frame(kFrame60);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(probeRef);

    // New objects may reuse the slots; old handles must not see them.
    for (int i = 0; i < 4; ++i) {
        GameObject::Create("New")->AddComponent<TemplateProbe>();
    }
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(probeRef);

    GameObject* now = GameObject::Create("Now");
    Ref<GameObject> nowRef = now;
    DestroyImmediate(now);
    EXPECT_FALSE(nowRef) << "DestroyImmediate takes effect at once";

    GameObject* holder = GameObject::Create("Holder");
    Ref<TemplateProbe> componentRef = holder->AddComponent<TemplateProbe>();
    // Given a component, Destroy takes away just that component; the object holding it must
    // survive the same frame.
    Destroy(componentRef.get());
    engine.Frame(kFrame60);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(holder->GetComponent<TemplateProbe>(), nullptr);
    EXPECT_FALSE(holder->removed());
}

} // namespace
