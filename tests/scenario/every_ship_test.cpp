// Every ship of the garage in Level 1, through the real game: it floats level at rest, bow and
// stern, port and starboard. How each sails every level is tested by the level voyages.
#include "platform/physics/Rigidbody.h"
#include "scenario/LevelRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using scenario::LevelRun;

float Folded(float degrees) {
    return std::fmod(degrees + 540.0f, 360.0f) - 180.0f;
}

class EveryShip : public ::testing::TestWithParam<int> {};

TEST_P(EveryShip, FloatsLevelAtRestInLevel1) {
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
}

INSTANTIATE_TEST_SUITE_P(Fleet, EveryShip, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Player" + std::to_string(info.param + 1);
                         });

} // namespace
