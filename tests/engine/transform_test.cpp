/*
 * Checks the arithmetic and tree rules of transforms: conversion between local and world values,
 * changing parents, and lookup by path. The fixture hangs a child under a parent that is moved,
 * turned and scaled at once, so a step left out or done in the wrong order shows in the result.
 * Computed values go through helpers that allow a small error, while local values that must carry
 * over unchanged are compared exactly. The tree tests also cover a refused change of parent and
 * how lookups differ on inactive objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;

std::string Show(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The tolerance bounds the length of the difference vector, not each component by itself.
void ExpectNear(Vec3 got, Vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_LE((got - expected).Magnitude(), tolerance) << what << ": expected " << Show(expected) << " got "
                                                       << Show(got);
}

void ExpectSameRotation(Quat got, Quat expected, const std::string& what) {
    // Compare what the rotations do rather than their (sign-ambiguous) components.
    for (Vec3 axis : {Vec3::Forward(), Vec3::Up(), Vec3::Right()}) {
        ExpectNear(got * axis, expected * axis, what);
    }
}

class Transforms : public ::testing::Test {
protected:
    void SetUp() override {
        parent = GameObject::Create("Parent");
        parent->transform().SetPosition({1, 2, 3});
        parent->transform().SetEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        child = GameObject::Create("Child");
        // Passing false keeps the child's local values, so it takes on the parent's position, turn
        // and scale instead of holding its world placement.
        child->transform().SetParent(&parent->transform(), false);
    }
    Engine engine;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
};

TEST_F(Transforms, WorldAndLocalRoundTripThroughARotatedScaledParent) {
    Transform& t = child->transform();
    // Scaling gives (2, 0, 0), the turn gives (0, 0, -2), and adding the parent's (1, 2, 3) gives
    // (1, 2, 1).
    t.SetLocalPosition({1, 0, 0});
    // Turned 90 degrees to starboard, +x points to -z; scaled twice.
    ExpectNear(t.position(), {1, 2, 1}, "child of a rotated, scaled parent");

    for (Vec3 p : {Vec3(0, 0, 0), Vec3(5, -3, 2), Vec3(-100, 0.5f, 42)}) {
        t.SetPosition(p);
        ExpectNear(t.position(), p, "world position round trip");
        // Setting a world position has to store the matching local one, so the parent's conversion
        // is checked in both directions.
        ExpectNear(parent->transform().TransformPoint(t.localPosition()), p, "local position maps back");
        ExpectNear(parent->transform().InverseTransformPoint(p), t.localPosition(), "inverse point");
    }

    const Quat q = Quat::Euler(10, 20, 30);
    t.SetRotation(q);
    ExpectSameRotation(t.rotation(), q, "world rotation round trip");
    // A world rotation is the parent's rotation times the local one, so the local one is the
    // parent's yaw of 90 degrees undone, then q.
    ExpectSameRotation(t.localRotation(), Quat::Euler(0, -90, 0) * q, "local rotation");

    // Multiplied by the parent's 2 this gives (2, 6, 2). The uneven scale stays on, so the round
    // trips and the grandchild below have to cope with it together with rotation q.
    t.SetLocalScale({1, 3, 1});
    ExpectNear(t.lossyScale(), {2, 6, 2}, "lossy scale");
    const Vec3 d{0.3f, -0.4f, 0.8f};
    ExpectNear(t.InverseTransformDirection(t.TransformDirection(d)), d, "direction round trip");
    ExpectNear(t.InverseTransformVector(t.TransformVector(d)), d, "vector round trip");
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(d)), d, "point round trip");

    GameObject* grandchild = GameObject::Create("Grandchild");
    grandchild->transform().SetParent(&t, false);
    grandchild->transform().SetLocalPosition({0, 1, 0});
    ExpectNear(grandchild->transform().position(), t.TransformPoint({0, 1, 0}), "two levels down");
    // The setter now has to undo two levels, one of them scaled unevenly.
    grandchild->transform().SetPosition({7, 7, 7});
    ExpectNear(grandchild->transform().position(), {7, 7, 7}, "two levels down, set in world terms");
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementOrTheLocalValues) {
    GameObject* boat = GameObject::Create("Boat");
    boat->transform().SetPosition({5, 0, 0});
    boat->transform().SetEulerAngles({0, 30, 0});
    const Quat worldRotation = boat->transform().rotation();

    // Without a second argument SetParent holds the world placement and rewrites the local values;
    // a local scale of 0.5 cancels the parent's 2.
    boat->transform().SetParent(&parent->transform());
    EXPECT_EQ(boat->transform().parent(), &parent->transform());
    ExpectNear(boat->transform().position(), {5, 0, 0}, "world position kept");
    ExpectSameRotation(boat->transform().rotation(), worldRotation, "world rotation kept");
    ExpectNear(boat->transform().lossyScale(), {1, 1, 1}, "world scale kept");
    ExpectNear(boat->transform().localScale(), {0.5f, 0.5f, 0.5f}, "local scale compensates");

    // Seen from the parent, world (5, 0, 0) is about (1.5, -1, 2): the offset (4, -2, -3) turned
    // back by 90 degrees and halved. The next call must carry these numbers over as they are.
    const Vec3 local = boat->transform().localPosition();
    boat->transform().SetParent(&child->transform(), false);
    EXPECT_TRUE(boat->transform().localPosition() == local) << "local values kept";
    ExpectNear(boat->transform().position(), child->transform().TransformPoint(local), "world follows the new parent");

    // A root has no parent to apply, so its world and local positions are the same value and can
    // be compared exactly.
    boat->transform().SetParent(nullptr);
    EXPECT_EQ(boat->transform().parent(), nullptr);
    EXPECT_TRUE(boat->transform().position() == boat->transform().localPosition());
    EXPECT_EQ(child->transform().childCount(), 0) << "the old parent forgets it";

    // A parent cannot become its own descendant's child.
    enginetest::TakeProblemsText();
    // child already hangs under parent, so accepting this would close a loop. Both links are
    // checked afterwards, because a refusal must leave the tree as it was.
    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    EXPECT_FALSE(enginetest::TakeProblemsText().empty()) << "the refusal is logged";
}

TEST_F(Transforms, FindByPathReachesInactiveChildrenButSceneFindDoesNot) {
    // Parent/Child/{Hidden (inactive)/Deep, Twin, Twin/Leaf}
    auto make = [](const char* name, GameObject* under) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&under->transform(), false);
        return o;
    };
    GameObject* hidden = make("Hidden", child);
    GameObject* deep = make("Deep", hidden);
    make("Twin", child);
    // The first Twin has no Leaf, so a lookup that settled for the first child of that name would
    // miss Child/Twin/Leaf.
    GameObject* secondTwin = make("Twin", child);
    GameObject* leaf = make("Leaf", secondTwin);
    // Deep is not switched off itself; it is inactive through its parent, and scene lookups have
    // to skip it all the same.
    hidden->SetActive(false);

    Transform& p = parent->transform();
    EXPECT_EQ(p.Find("Child/Hidden"), &hidden->transform());
    EXPECT_EQ(p.Find("Child/Hidden/Deep"), &deep->transform()) << "inactive objects are found by path";
    EXPECT_EQ(p.Find("Child/Twin/Leaf"), &leaf->transform()) << "a path tries every child of the name";
    EXPECT_EQ(p.Find("Hidden"), nullptr) << "only direct children by plain name";
    EXPECT_EQ(p.Find("Child/Nope"), nullptr);

    EXPECT_EQ(GameObject::Find("Parent/Child/Twin/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("Parent/Child/Hidden/Deep"), nullptr) << "scene lookups see active objects only";
    EXPECT_EQ(GameObject::Find("Deep"), nullptr);
    // The same full path that GameObject::Find just refused is found here, since this lookup on
    // the world also returns inactive objects.
    EXPECT_EQ(engine.world().FindPath("Parent/Child/Hidden/Deep"), deep);
    EXPECT_EQ(GameObject::Find("/Parent"), parent);
    EXPECT_EQ(GameObject::Find("/Child"), nullptr) << "a leading / anchors the path at the scene root";
    EXPECT_EQ(GameObject::Find("Child"), child) << "a plain name matches at any depth";
}

} // namespace
