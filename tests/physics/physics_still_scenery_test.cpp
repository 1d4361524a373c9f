// Still scenery is read again only when something tells the physics world it changed: a move of
// the collider's object or of a parent, a reparenting, a new layer, an edit of collider data.
// Each row changes a settled shelf one way and probes where the change says it must now be;
// a cache that missed the change would still answer from the old placement.
#include <functional>

#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeInfo.h"

namespace {

using namespace platform;

struct Shelf {
    GameObject* pier;   // the shelf's grandparent
    GameObject* deck;   // its parent
    GameObject* shelf;  // 4 x 1 x 4, its top at y = 1, under x = 0
    BoxCollider* box;
    GameObject* other;  // a second root at x = 20
};

struct StillCase {
    const char* name;
    std::function<void(Shelf&)> change;
    float probeX;     // a ray straight down at this x
    bool hits;
    float topY;       // where it must hit
    uint32_t mask = ~0u;
};

void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class StillScenery : public ::testing::TestWithParam<StillCase> {};

TEST_P(StillScenery, AChangeIsSeenAtTheNextStep) {
    physicstest::PhysicsScene scene;
    Shelf s;
    s.pier = scene.Make("Pier");
    s.deck = scene.Make("Deck");
    s.deck->transform().SetParent(&s.pier->transform(), false);
    s.shelf = scene.Make("Shelf", {0, 0.5f, 0});
    s.shelf->transform().SetParent(&s.deck->transform(), false);
    s.box = scene.Box(s.shelf, {4, 1, 4});
    s.other = scene.Make("Other", {20, 0, 0});
    scene.Steps(5);

    RaycastHit hit;
    ASSERT_TRUE(scene.physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit, ~0u, QueryTriggers::Ignore));
    ASSERT_NEAR(hit.point.y, 1.0f, 1e-3f) << "the shelf before the change";

    const StillCase& c = GetParam();
    c.change(s);
    scene.Steps(1);
    const bool got = scene.physics.Raycast({c.probeX, 10, 0}, {0, -1, 0}, 20, hit, c.mask, QueryTriggers::Ignore);
    ASSERT_EQ(got, c.hits) << "expected the ray at x = " << c.probeX << (c.hits ? " to hit" : " to miss");
    if (got) {
        EXPECT_NEAR(hit.point.y, c.topY, 1e-3f) << "expected the top at " << c.topY << ", got " << hit.point.y;
        EXPECT_EQ(hit.collider, s.box);
    }
}

const StillCase kStillCases[] = {
    {"GrandparentMoved", [](Shelf& s) { s.pier->transform().SetPosition({8, 0, 0}); }, 8, true, 1},
    {"GrandparentMovedAwayFromTheProbe", [](Shelf& s) { s.pier->transform().SetPosition({8, 0, 0}); }, 0, false, 0},
    {"ParentRaised", [](Shelf& s) { s.deck->transform().SetLocalPosition({0, 3, 0}); }, 0, true, 4},
    {"ParentTurnedOver", [](Shelf& s) { s.deck->transform().SetLocalEulerAngles({180, 0, 0}); }, 0, true, 0},
    {"ParentScaled", [](Shelf& s) { s.deck->transform().SetLocalScale({1, 3, 1}); }, 0, true, 3},
    {"OwnObjectMoved", [](Shelf& s) { s.shelf->transform().SetLocalPosition({0, 2.5f, 0}); }, 0, true, 3},
    {"ReparentedUnderAnotherRoot",
     [](Shelf& s) { s.shelf->transform().SetParent(&s.other->transform(), false); }, 20, true, 1},
    {"SizeEditedInCode", [](Shelf& s) { s.box->size = Vec3{4, 5, 4}; }, 0, true, 3},
    {"CentreEditedInCode", [](Shelf& s) { s.box->center = Vec3{0, 2, 0}; }, 0, true, 3},
    {"SizeSetAsData",
     [](Shelf& s) { ASSERT_EQ(s.box->Type().FindField("size")->Set(*s.box, Json::array({4, 5, 4}), nullptr), ""); },
     0, true, 3},
    {"PutOnALayerTheRayLeavesOut", [](Shelf& s) { s.shelf->SetLayer(5); }, 0, false, 0, ~(1u << 5)},
    {"ParentPutOnAnotherLayerLeavesTheShelfAsItWas", [](Shelf& s) { s.deck->SetLayer(5); }, 0, true, 1, ~(1u << 5)},
    {"TurnedIntoATrigger", [](Shelf& s) { s.box->isTrigger = true; }, 0, false, 0},
    {"Disabled", [](Shelf& s) { s.box->SetEnabled(false); }, 0, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Changes, StillScenery, ::testing::ValuesIn(kStillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A still collider that ends up under a body becomes part of it, and one whose body goes is
// still scenery again, watched like the rest.
TEST(StillSceneryOwners, ABodyAboveTakesTheColliderAndLeavingItGivesItBack) {
    physicstest::PhysicsScene scene;
    GameObject* raft = scene.Make("Raft", {0, 5, 0});
    Rigidbody* rb = scene.Body(raft, 1, false);
    scene.Box(raft, {1, 1, 1});
    GameObject* crate = scene.Make("Crate", {10, 0.5f, 0});
    BoxCollider* box = scene.Box(crate, {1, 1, 1});
    scene.Steps(3);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);

    crate->transform().SetParent(&raft->transform(), true);
    scene.Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), rb) << "reparented under a body, the crate rides it";

    crate->transform().SetParent(nullptr, true);
    crate->transform().SetPosition({-10, 0.5f, 0});
    scene.Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(scene.physics.Raycast({-10, 10, 0}, {0, -1, 0}, 20, hit, ~0u, QueryTriggers::Ignore))
        << "back on its own, the crate is still scenery where it was put";
    EXPECT_EQ(hit.collider, box);
    crate->transform().SetPosition({-20, 0.5f, 0});
    scene.Steps(1);
    EXPECT_TRUE(scene.physics.Raycast({-20, 10, 0}, {0, -1, 0}, 20, hit, ~0u, QueryTriggers::Ignore))
        << "and it is watched again: a later move is seen";
}

} // namespace
