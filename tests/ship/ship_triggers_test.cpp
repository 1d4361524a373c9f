// The trigger volumes: the gate that wakes the rival ship when the player's ship passes, and
// the sea's volume that makes its collider a trigger.
#include <gtest/gtest.h>

#include "ship/AiTrigger.h"
#include "ship/ShipTestSupport.h"
#include "ship/WaterSurface.h"

namespace {

using namespace platform;
using game::BoatController;
using shiptest::ShipScene;

// A trigger gate at the origin, a dormant rival and a body of the given name sitting in the gate.
Json GateScene(const std::string& visitor, bool withRival = true) {
    // Only the visitor's name differs between rows of the table below, so a different outcome can
    // come from nothing but the name.
    Json objects = Json::array();
    objects.push_back(Json::parse(R"({"name": "Gate", "components": [
        {"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}, {"type": "AiTrigger"}]})"));
    if (withRival) {
        // Dormant means a BoatController that is present but not enabled. At x 50 the rival is far
        // outside the gate, whose 4-unit box reaches 2 units from the origin, and without gravity
        // it doesn't fall.
        objects.push_back(Json::parse(R"({"name": "AIShip", "position": [50, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "BoatController", "enabled": false}]})"));
    }
    Json body = Json::parse(R"({"components": [{"type": "SphereCollider", "radius": 0.5},
        {"type": "Rigidbody", "useGravity": false}]})");
    body["name"] = visitor;
    objects.push_back(body);
    return {{"objects", objects}};
}

struct GateCase {
    const char* visitor;
    bool wakes;
};

const GateCase kGate[] = {
    {"Player1(Clone)", true},
    {"Player", true},
    {"Buoy", false},
    {"player2", false}, // the name test is case-sensitive
};

TEST(AiTrigger, ThePlayersShipWakesTheRival) {
    for (const GateCase& c : kGate) {
        SCOPED_TRACE(c.visitor);
        // A fresh scene for each row, so a rival woken by one name can't still be awake for the
        // next.
        ShipScene scene;
        ASSERT_TRUE(scene.engine.LoadSceneJson(GateScene(c.visitor), "Gate")) << scene.engine.LastLoadError();
        auto* rival = scene.engine.world().Find("AIShip")->GetComponent<BoatController>();
        // The rival must be dormant before the steps, or the rows that expect it awake would pass
        // without the gate doing anything.
        ASSERT_FALSE(rival->enabled());
        scene.Steps(3);
        EXPECT_EQ(rival->enabled(), c.wakes)
            << "expected the rival " << (c.wakes ? "awake" : "still dormant");
        // Visitors that don't count must be passed over without a warning, not just without waking
        // the rival.
        EXPECT_EQ(shiptest::ProblemsText(), "");
    }
}

TEST(AiTrigger, WithoutARivalItSaysSoOnce) {
    ShipScene scene;
    ASSERT_TRUE(scene.engine.LoadSceneJson(GateScene("Player1(Clone)", false), "Gate"));
    scene.Steps(3);
    auto* visitor = scene.engine.world().Find("Player1(Clone)");
    // At x 30 the 0.5 radius sphere is well clear of the gate. The steps that follow let the
    // physics see it leave, so that the move back is a second entry.
    visitor->transform().SetPosition({30, 0, 0});
    scene.Steps(3);
    visitor->transform().SetPosition({0, 0, 0}); // in again
    scene.Steps(3);
    // Two entries into the gate must leave one logged line between them.
    const auto problems = TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u) << shiptest::ProblemsText();
    EXPECT_NE(problems[0].text.find("no AIShip"), std::string::npos) << problems[0].text;
}

TEST(WaterSurface, MakesItsColliderATrigger) {
    ShipScene scene;
    // The sea's box is 10 high and centred at y -5, so its top is at y 0 and the drifter starts 2
    // above it. Dry has no collider, which is the failing case.
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Sea", "position": [0, -5, 0], "components": [
            {"type": "BoxCollider", "size": [100, 10, 100]}, {"type": "WaterSurface"}]},
        {"name": "Drifter", "position": [0, 2, 0], "components": [
            {"type": "SphereCollider"}, {"type": "Rigidbody"}]},
        {"name": "Dry", "components": [{"type": "WaterSurface"}]}
    ]})");
    ASSERT_TRUE(scene.engine.LoadSceneJson(doc, "Sea")) << scene.engine.LastLoadError();
    scene.Steps(50);
    EXPECT_TRUE(scene.engine.world().Find("Sea")->GetComponent<Collider>()->isTrigger);
    const float y = scene.engine.world().Find("Drifter")->transform().position().y;
    // On a solid box the sphere's centre would stay above y 0, so a value below -0.5 shows that it
    // went in.
    EXPECT_LT(y, -0.5f) << "expected a body to fall into the volume rather than rest on it, got y " << y;
    const auto problems = TakeLoggedProblems();
    // The single problem must be Dry's, which also shows that Sea raised none.
    ASSERT_EQ(problems.size(), 1u) << shiptest::ProblemsText();
    EXPECT_NE(problems[0].text.find("WaterSurface on Dry: no collider"), std::string::npos)
        << problems[0].text;
}

} // namespace
