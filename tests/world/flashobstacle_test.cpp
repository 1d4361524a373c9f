// flashobstacle on a real engine: its child is brought back at once and every 3 s after,
// whatever hid it in between.
#include "world/AmbientTestSupport.h"
#include "world/flashobstacle.h"

#include <gtest/gtest.h>

namespace {

TEST(flashobstacle, BringsItsChildBackAtOnceAndEveryThreeSeconds) {
    ambienttest::AmbientScene scene;
    platform::GameObject* gate = scene.Make("Gate");
    platform::GameObject* bar = scene.Make("Bar", {}, gate);
    // Hidden beforehand, so that finding it active after one frame proves the first call was made.
    bar->SetActive(false);
    auto* flash = gate->AddComponent<game::flashobstacle>();
    flash->child = bar;
    scene.Frames(1);
    const double start = scene.Elapsed();
    EXPECT_TRUE(bar->activeSelf()) << "the first call comes at once";

    ASSERT_TRUE(flash->CallMethod("Deactive"));
    EXPECT_FALSE(bar->activeSelf());
    // The samples at 2.95 and 3.02 s enclose the call due at 3 s. The later one leaves 0.02 s,
    // slightly more than a frame of 1/60 s, because calls land on frame boundaries.
    scene.RunTo(start + 2.95);
    EXPECT_FALSE(bar->activeSelf()) << "hidden until the next call";
    scene.RunTo(start + 3.02);
    EXPECT_TRUE(bar->activeSelf()) << "back 3 s after the first";

    // Hidden again just after 3 s, it returns at 6 s: the calls keep their own 3 s rhythm, counted
    // from the first one and not from the moment of hiding.
    flash->Deactive();
    scene.RunTo(start + 5.95);
    EXPECT_FALSE(bar->activeSelf());
    scene.RunTo(start + 6.02);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(ambienttest::Problems(), "");
}

TEST(flashobstacle, WithoutAChildItSaysSoAndSchedulesNothing) {
    ambienttest::AmbientScene scene;
    auto* flash = scene.Make("Gate")->AddComponent<game::flashobstacle>();
    scene.Frames(2);
    EXPECT_NE(ambienttest::Problems().find("Gate: flashobstacle: \"child\" names no object"),
              std::string::npos);
    EXPECT_FALSE(flash->IsInvoking("Active"));
}

} // namespace
