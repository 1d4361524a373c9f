// Every ship of the garage in Level 1, through the real game: it floats level at rest, and a
// careful player takes it along the route at full throttle, cuts the throttle as far before the
// berth's middle as the garage says it needs to stop, and it comes to rest in "Front" with the
// level complete. One case a ship, so that ctest runs them side by side.
#include "platform/physics/Rigidbody.h"
#include "scenario/Autopilot.h"
#include "scenario/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using scenario::Autopilot;
using scenario::Helm;
using scenario::LevelRun;

float Folded(float degrees) {
    return std::fmod(degrees + 540.0f, 360.0f) - 180.0f;
}
float Flat(platform::Vec3 v) {
    return std::hypot(v.x, v.z);
}

// A handling figure the garage lists for the ship (-1 when it lists none).
float ListedFigure(int index, const char* key) {
    std::ifstream in(std::string(TIDEWAY_SOURCE_CONTENT) + "/ship_figures.json");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("ships") || doc["ships"].size() <= size_t(index)) {
        return -1;
    }
    return doc["ships"][index].value(key, -1.0f);
}

class EveryShip : public ::testing::TestWithParam<int> {};

TEST_P(EveryShip, FloatsLevelThenCompletesLevel1UnderTheAutopilot) {
    const int index = GetParam();
    LevelRun run(1, index);
    ASSERT_TRUE(run.started());
    platform::GameObject& ship = run.ship();
    ASSERT_EQ(ship.name(), "Player" + std::to_string(index + 1) + "(Clone)");
    auto* body = ship.GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);

    // Trim: the mean attitude while the calm sea rocks it.
    run.Seconds(3);
    double pitch = 0, roll = 0;
    int samples = 0;
    run.RunUntil(
        [&] {
            const platform::Vec3 e = ship.transform().eulerAngles();
            pitch += Folded(e.x), roll += Folded(e.z), ++samples;
            return false;
        },
        2);
    pitch /= samples, roll /= samples;
    EXPECT_LT(std::fabs(pitch), 2.0) << "bow " << (pitch < 0 ? "up" : "down") << " by " << std::fabs(pitch)
                                     << " degrees";
    EXPECT_LT(std::fabs(roll), 2.0) << "listing by " << roll << " degrees";

    // Cut as far before the berth's middle as the ship runs on from full speed.
    const float cutAt = ListedFigure(index, "stoppingDistance");
    ASSERT_GT(cutAt, 0) << "content/ship_figures.json lists no stopping distance for this ship";
    const auto route = scenario::RoutePoints(run.engine());
    ASSERT_GE(route.size(), 2u);
    const platform::Vec3 berth = route.back();
    auto toBerth = [&] { return scenario::FlatDistance(ship.transform().position(), berth); };

    Helm helm(run);
    helm.TakeWheel();
    helm.SetLever(1);
    Autopilot pilot(run, helm);
    pilot.SteerByCourse(true);
    // The rival crosses the route once; a fast ship gets there while it is still crossing, so
    // the pilot stops for it, as a player would rather than ram it.
    bool givingWay = false;
    auto watchRival = [&] {
        platform::GameObject* rival = run.Find("AIShip");
        const bool inTheWay =
            rival && rival->activeInHierarchy() &&
            scenario::FlatDistance(rival->transform().position(), ship.transform().position()) < 70 &&
            std::fabs(scenario::BearingTo(ship.transform(), rival->transform().position())) < 50;
        if (inTheWay != givingWay) {
            givingWay = inTheWay;
            helm.SetLever(givingWay ? 0.5f : 1.0f);
        }
    };
    ASSERT_TRUE(pilot.Follow(
        route,
        [&] {
            watchRival();
            return toBerth() <= cutAt || run.hud().isGameOver;
        },
        200))
        << "the ship did not reach the berth: " << run.Status();
    ASSERT_FALSE(run.hud().isGameOver) << "the level ended on the way: " << run.Status();
    run.Tap(*run.ButtonCalling("OnButtonClick", "stopBtn"));
    // On along the last leg, aiming far through the berth's middle: a long ship that swings
    // its bow back to the line in the slip swings its stern into a jetty.
    const platform::Vec3 last = route[route.size() - 2];
    const platform::Vec3 beyond = berth + (berth - last) * (60 / scenario::FlatDistance(berth, last));
    ASSERT_TRUE(pilot.Follow(
        {last, berth, beyond}, [&] { return run.hud().isGameOver && Flat(body->velocity()) < 0.2f; }, 40, 60))
        << "the ship did not come to rest with the level over: " << run.Status();
    helm.ReleaseWheel();

    const platform::Vec3 local =
        run.Find("ParkHere")->transform().InverseTransformPoint(ship.transform().position());
    EXPECT_LT(std::fabs(local.x), 10.0f) << "at rest beside the berth: " << run.Status();
    EXPECT_LT(std::fabs(local.z), 15.0f)
        << (local.z > 0 ? "ran past" : "stopped short of") << " the berth by " << std::fabs(local.z) - 15
        << " m: " << run.Status();
    ASSERT_TRUE(run.RunUntil([&] { return run.hud().levelCompleteScreen->activeSelf(); }, 5))
        << "the level did not complete: " << run.Status();
    EXPECT_EQ(run.HullLog(), "") << "a careful run touches nothing";
}

INSTANTIATE_TEST_SUITE_P(Fleet, EveryShip, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Player" + std::to_string(info.param + 1);
                         });

} // namespace
