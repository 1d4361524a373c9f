// The real game's ship sets off a set piece with its "front wheel": Level1 is started headless,
// a trigger volume with an Animation2_3 and a medal are put on the first leg of the route, and
// the ship is driven through both with the HUD's lever and wheel. Its parts must neither touch
// the hull bar nor collect the medal a second time.
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Objects.h"
#include "scenario/Autopilot.h"
#include "scenario/LevelRun.h"
#include "world/Animation2_3.h"

namespace {

using platform::GameObject;
using platform::Vec3;

TEST(SetPieceShipScenario, TheShipsFrontWheelSetsOffASetPieceOnItsRoute) {
    scenario::LevelRun run(1);
    ASSERT_TRUE(run.started());
    GameObject& ship = run.ship();
    const auto route = scenario::RoutePoints(run.engine());
    ASSERT_GE(route.size(), 2u);

    // The first route point well ahead of the ship, and the way there.
    const Vec3 from = ship.transform().position();
    Vec3 aim = route.back();
    for (const Vec3& p : route) {
        if (scenario::FlatDistance(p, from) > 90) {
            aim = p;
            break;
        }
    }
    Vec3 way{aim.x - from.x, 0, aim.z - from.z};
    way = way * (1 / way.Magnitude());
    auto ahead = [&](float metres) { return Vec3{from.x + way.x * metres, 0, from.z + way.z * metres}; };

    GameObject* curve = GameObject::Create("curveanim");
    curve->transform().SetPosition({0, 80, 0});
    GameObject* gate = GameObject::Create("SetPieceGate");
    gate->transform().SetPosition(ahead(35));
    auto* volume = gate->AddComponent<platform::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {14, 8, 14};
    gate->AddComponent<game::Animation2_3>()->curveanim = curve;
    GameObject* medalTemplate = platform::LoadTemplate("Medal");
    ASSERT_NE(medalTemplate, nullptr);
    platform::GameObject* medal = platform::Instantiate(*medalTemplate, ahead(70));
    ASSERT_NE(medal, nullptr);
    platform::Ref<GameObject> ourMedal = medal;

    const size_t medalsBefore = GameObject::FindGameObjectsWithTag("Medal").size();
    const int coinsBefore = run.hud().coins;
    const Vec3 target{9.047461f, 85.91605f, -4.786154f};
    auto curveArrived = [&] { return (curve->transform().position() - target).Magnitude() < 1e-3f; };

    scenario::Helm helm(run);
    helm.TakeWheel();
    helm.SetLever(1);
    scenario::Autopilot pilot(run, helm);
    ASSERT_TRUE(pilot.Follow(
        {aim}, [&] { return !ourMedal && curveArrived(); }, 60))
        << "expected the curve moved and the medal taken; curve at (" << curve->transform().position().x
        << ", " << curve->transform().position().y << "), medal " << (ourMedal ? "still there" : "taken")
        << ": " << run.Status();
    helm.ReleaseWheel();

    const size_t medalsTaken = medalsBefore - GameObject::FindGameObjectsWithTag("Medal").size();
    EXPECT_EQ(run.hud().coins - coinsBefore, static_cast<int>(100 * medalsTaken))
        << "each medal pays once, however many of the ship's parts enter it";
    EXPECT_EQ(run.HullLog(), "") << "the ship's parts are no obstacles";
}

} // namespace
