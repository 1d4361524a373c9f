// Every built level sailed start to berth by a careful player through the real touch controls,
// with every ship of the garage: the three medals taken, no scrape on the way, fuel to spare, at
// rest in the berth and the level complete with three stars.
// Each case prints its time, fuel, hull and stars, the figures a level's difficulty is judged
// by. One case a level and ship, so that ctest runs them side by side.
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

#include "level_ui/levelCompleteScript.h"
#include "scenario/BuiltLevels.h"
#include "scenario/LevelRun.h"
#include "scenario/Voyage.h"

namespace {

using scenario::LevelRun;

class LevelVoyage : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LevelVoyage, ACarefulRunTakesEveryMedalAndParksWithFuelToSpare) {
    const auto [level, shipIndex] = GetParam();
    LevelRun run(level, shipIndex);
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.engine().ActiveSceneName(), "Level" + std::to_string(level));

    scenario::Voyage voyage(run, shipIndex);
    const scenario::VoyageResult result = voyage.Sail();
    ASSERT_TRUE(result.reachedBerth) << result.failure;
    ASSERT_TRUE(result.cameToRest) << result.failure;
    const platform::Vec3 local =
        run.Find("ParkHere")->transform().InverseTransformPoint(run.ship().transform().position());
    EXPECT_LT(std::fabs(local.x), 10.0f) << "at rest beside the berth: " << run.Status();
    EXPECT_LT(std::fabs(local.z), 15.0f)
        << (local.z > 0 ? "ran past" : "stopped short of") << " the berth by " << std::fabs(local.z) - 15
        << " m: " << run.Status();
    const float fuel = run.hud().newValue;
    const float hull = run.hud().damageBar->fillAmount;
    const int coins = run.hud().coins;
    ASSERT_TRUE(run.RunUntil([&] { return run.hud().levelCompleteScreen->activeSelf(); }, 5))
        << "the level did not complete: " << run.Status();
    const int stars = game::levelCompleteScript::StarsFor(coins);
    std::printf("[voyage] Level%d Player%d: %.1f s, fuel %.2f, hull %.2f, stars %d\n", level, shipIndex + 1,
                result.parkedAt, fuel, hull, stars);

    EXPECT_EQ(coins, 300) << "expected all three medals on the route: " << run.Status();
    EXPECT_EQ(stars, 3);
    EXPECT_GT(fuel, 0.05f) << "expected fuel to spare at the berth";
    EXPECT_EQ(run.HullLog(), "") << "a careful run touches nothing";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelVoyage,
                         ::testing::Combine(::testing::ValuesIn(scenario::BuiltLevelNumbers()), ::testing::Range(0, 9)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_Player" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

} // namespace
