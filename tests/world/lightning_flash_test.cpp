// Lightning flashes at seeded, irregular intervals with thunder after each, and the storm look
// that darkens the scene with the sea's wave scale and lifts it with each flash.
#include <gtest/gtest.h>

#include <vector>

#include "level_ui/LevelTestSupport.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/water/Ocean.h"
#include "world/LightningFlash.h"
#include "world/StormLook.h"

namespace {

using platform::GameObject;

struct Strikes {
    std::vector<double> flashes, thunders;
};

// Builds a scene of its own for each run, so two runs differ only in the seed and length passed
// in.
Strikes Record(int seed, double seconds) {
    leveltest::LevelScene level(false);
    GameObject* o = level.Make("Lightning");
    o->SetActive(false);
    auto* flash = o->AddComponent<game::LightningFlash>();
    flash->seed = seed;
    auto* light = o->AddComponent<platform::Light>();
    light->lightType = platform::LightType::Point;
    auto* thunder = o->AddComponent<platform::AudioSource>();
    // Otherwise activating the object would play the clip at once and record a thunder that
    // belongs to no flash.
    thunder->playOnAwake = false;
    // The clip's name is what the loop below searches the recorded plays for.
    thunder->clip = platform::AssetRef<platform::AudioClip>("Thunder", leveltest::StandInClip("Thunder"));
    flash->flashLight = light;
    flash->thunder = thunder;
    o->SetActive(true);
    Strikes s;
    float before = 0;
    const double end = level.Now() + seconds;
    while (level.Now() < end) {
        level.engine.Frame(1.0 / 60);
        // Counts a flash only in the frame where the level leaves 0, however many frames it lasts.
        // It has to fall back to exactly 0 before the next can be counted.
        if (flash->level() > 0 && before == 0) {
            s.flashes.push_back(level.Now());
            EXPECT_FLOAT_EQ(light->intensity, flash->flashIntensity) << "a flash opens at full strength";
        }
        before = flash->level();
        for (const auto& e : level.TakePlays()) {
            if (e.label.clip == "Thunder") {
                s.thunders.push_back(e.gameTime);
            }
        }
    }
    o->SetActive(false);
    // Read without another frame, so the light must go out in the disabling itself.
    EXPECT_FLOAT_EQ(light->intensity, 0) << "switched off, the light goes out";
    return s;
}

TEST(LightningFlashTest, FlashesIrregularlyWithThunderAfterEachAndTheSameStormEveryRun) {
    const Strikes a = Record(3, 30);
    ASSERT_GE(a.flashes.size(), 4u) << "expected a flash every 2.5 to 7 s";
    EXPECT_LE(a.flashes[0], 1.6) << "the first comes soon after the lightning is switched on";
    for (size_t i = 1; i < a.flashes.size(); ++i) {
        const double gap = a.flashes[i] - a.flashes[i - 1];
        // Flashes are seen only at frame ends, so a gap can be off by one frame of 0.0167 s.
        EXPECT_GE(gap, 2.5 - 0.02);
        EXPECT_LE(gap, 7 + 0.02);
    }
    // The last flash may come so near the end that its thunder is no longer recorded, so one may
    // be missing.
    ASSERT_GE(a.thunders.size(), a.flashes.size() - 1);
    for (size_t i = 0; i < a.thunders.size(); ++i) {
        // Pairing by index works because a thunder follows within 2 s and the next flash is at
        // least 2.5 s away, so thunder i always comes before flash i + 1.
        const double delay = a.thunders[i] - a.flashes[i];
        EXPECT_GE(delay, 0.5 - 0.02) << "thunder " << i;
        EXPECT_LE(delay, 2 + 0.02) << "thunder " << i;
    }
    const Strikes again = Record(3, 30);
    // Exact equality of the times is fair here, as both runs add up the same frame lengths.
    EXPECT_EQ(again.flashes, a.flashes) << "seeded: the same flashes";
    const Strikes other = Record(4, 30);
    EXPECT_NE(other.flashes, a.flashes) << "another seed, another storm";
}

TEST(StormLookTest, DarkensWithTheWaveScaleAndReturnsWhenTheSeaCalms) {
    leveltest::LevelScene level(false);
    // Set before the StormLook is made, so that these are the calm values it darkens from and
    // returns to.
    platform::RenderSettings::Active().ambientLight = {0.4f, 0.45f, 0.5f, 1};
    platform::RenderSettings::Active().fogColor = {0.7f, 0.8f, 0.9f, 1};
    GameObject* sea = level.Make("Sea");
    auto* ocean = sea->AddComponent<platform::Ocean>();
    GameObject* sunObject = level.Make("Sun");
    auto* sun = sunObject->AddComponent<platform::Light>();
    sun->intensity = 1.2f;
    auto* look = level.Make("StormLook")->AddComponent<game::StormLook>();
    level.RunFor(0.1);
    EXPECT_EQ(look->sun.get(), sun) << "the scene's directional light is the sun";

    struct Row {
        float waveScale, storm;
    };
    // The storm share runs from 0 at wave scale 1 to 1 at scale 5, so 3 gives (3 - 1) / 4 = 0.5.
    // The last row goes back to 1 to show that the calm look is restored and the darkening does
    // not build up.
    for (const Row& row : {Row{1, 0}, Row{3, 0.5f}, Row{5, 1}, Row{1, 0}}) {
        ocean->waveScale = row.waveScale;
        level.RunFor(0.05);
        EXPECT_NEAR(look->storm(), row.storm, 1e-4f) << "wave scale " << row.waveScale;
        const platform::Color ambient = platform::RenderSettings::Active().ambientLight;
        // Blends from the calm red of 0.4 towards the storm's by the share: at 0.5 it lies
        // halfway. The sun's intensity follows the same rule from 1.2.
        const float expected = 0.4f + (look->stormAmbient.r - 0.4f) * row.storm;
        EXPECT_NEAR(ambient.r, expected, 1e-3f) << "expected ambient " << expected << " got " << ambient.r;
        EXPECT_NEAR(sun->intensity, 1.2f + (look->stormSunIntensity - 1.2f) * row.storm, 1e-3f);
    }
}

} // namespace
