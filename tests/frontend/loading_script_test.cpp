// The loading screen on its own, with a level the build does not hold and no scene to fall back
// to, so that the screen stays after its request: the level is asked for once, when the faster
// curve passes 90 %, however many progress steps follow, and the bar shows whole percentages.
#include "app/App.h"
#include "core/GameManager.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/BuildFolders.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

json LoadingScene() {
    json bar = {{"name", "Fill"},
                {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}, {"imageType", "Filled"}}}}};
    json percent = {{"name", "Percent"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}};
    json screen = {
        {"name", "Screen"},
        {"components",
         {{{"type", "Canvas"}},
          {{"type", "LoadingScript"}, {"fillBar", "Screen/Fill"}, {"loadingPercentage", "Screen/Percent"}}}},
        {"children", {bar, percent}}};
    return {{"objects", {{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}, screen}}};
}

TEST(LoadingScript, AsksForTheLevelOnceAtNinetyPercentWhateverTheFrameRate) {
    app::RegisterGameBehaviours();
    platform::RegisterDefaultFonts(testing_support::BuildFolder("fonts"));
    for (int fps : {15, 60, 240}) {
        game::GameManager::instance = nullptr;
        game::LevelSelectionScript::levelIndexNo = 4;
        testing_support::TempContent content;
        content.Scene("Loading", LoadingScene()); // the project lists no Level4 and no fallback
        platform::Engine engine;
        ASSERT_TRUE(engine.OpenContent(content.Dir()));
        ASSERT_TRUE(engine.LoadSceneNow("Loading")) << engine.LastLoadError();
        platform::TakeLoggedProblems();
        auto* percent = engine.world().FindPath("Screen/Percent")->GetComponent<platform::Text>();
        auto* fill = engine.world().FindPath("Screen/Fill")->GetComponent<platform::Image>();
        std::vector<double> requests;
        while (engine.time().time < 9) {
            engine.Frame(1.0 / fps);
            for (const auto& line : platform::TakeLoggedProblems()) {
                if (line.text.find("\"Level4\"") != std::string::npos) {
                    requests.push_back(engine.time().time);
                }
            }
            const std::string& s = percent->text;
            ASSERT_TRUE(s.size() >= 2 && s.back() == '%' && s.find_first_not_of("0123456789") == s.size() - 1)
                << fps << " fps, t=" << engine.time().time << ": \"" << s << "\"";
            ASSERT_EQ(std::stoi(s), static_cast<int>(fill->fillAmount * 100)) << "the text follows the bar";
        }
        ASSERT_EQ(requests.size(), 1u) << fps << " fps: expected one request for Level4";
        // Asked for in the first frame past 4.9 s (easeOutQuad passes 0.91 at 70 % of 7 s), and
        // carried out at the start of the frame after the 0.1 s wait: up to three frames late.
        EXPECT_NEAR(requests[0], 5.0, 3.0 / fps) << fps << " fps";
        EXPECT_EQ(engine.ActiveSceneName(), "Loading");
        EXPECT_EQ(percent->text, "100%") << "left standing, the bar runs to its end at 8 s";
    }
}

} // namespace
