// BlinkingLight on a real engine: a Light switched by delayed calls in game time, 0.1 s on in
// every 5.1 s; odd lights start on, the others light 5 s in.
#include "platform/render/Light.h"
#include "world/AmbientTestSupport.h"
#include "world/BlinkingLight.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Sample {
    double at; // game seconds after the first frame
    bool on;
};

TEST(BlinkingLight, FlashesATenthOfASecondEveryFiveAndATenth) {
    // Calls land on frame boundaries (1/60 s), so the samples keep 0.03 s from each switch.
    const std::vector<Sample> odd = {{0, true},      {0.06, true},  {0.14, false},
                                     {5.07, false},  {5.13, true},  {5.23, false},
                                     {10.18, false}, {10.23, true}, {10.35, false}};
    const std::vector<Sample> even = {{0, false},    {0.14, false},  {4.96, false}, {5.04, true},
                                      {5.14, false}, {10.07, false}, {10.13, true}, {10.24, false}};
    for (bool isOdd : {true, false}) {
        SCOPED_TRACE(isOdd ? "odd" : "even");
        ambienttest::AmbientScene scene;
        platform::GameObject* o = scene.Make("Beacon");
        auto* light = o->AddComponent<platform::Light>();
        light->lightType = platform::LightType::Point;
        o->AddComponent<game::BlinkingLight>()->is_Odd = isOdd;
        scene.Frames(1);
        const double start = scene.Elapsed();
        for (const Sample& s : isOdd ? odd : even) {
            scene.RunTo(start + s.at);
            EXPECT_EQ(light->enabled(), s.on)
                << "at " << s.at << " s expected the light " << (s.on ? "on" : "off");
        }
        EXPECT_EQ(ambienttest::Problems(), "");
    }
}

TEST(BlinkingLight, WithoutALightItSaysSoAndDoesNothing) {
    ambienttest::AmbientScene scene;
    scene.Make("Beacon")->AddComponent<game::BlinkingLight>()->is_Odd = true;
    scene.Frames(400);
    EXPECT_NE(ambienttest::Problems().find("Beacon: BlinkingLight: no Light"), std::string::npos);
}

} // namespace
