// Every ship of the garage in Level 1, through the real game: it floats level at rest, and a
// careful player takes it along the route at full throttle, cuts the throttle as far before the
// berth's middle as the garage says it needs to stop, and it comes to rest in "Front" with the
// level complete. One case a ship, so that ctest runs them side by side.
#include "platform/physics/Rigidbody.h"
#include "scenario/LevelRun.h"
#include "scenario/Voyage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using scenario::LevelRun;

float Folded(float degrees) {
    return std::fmod(degrees + 540.0f, 360.0f) - 180.0f;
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

    scenario::Voyage voyage(run, index);
    const scenario::VoyageResult result = voyage.Sail(200);
    ASSERT_TRUE(result.reachedBerth) << result.failure;
    ASSERT_TRUE(result.cameToRest) << result.failure;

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
