// A request for a scene the build does not have (a "NEXT" past the last level, a typo) goes to
// the project's fallback scene when there is one, and otherwise leaves the player where they
// are; a scene whose file is broken never sends anyone elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "support/TempContent.h"

namespace {

using nlohmann::json;

json Empty() { return {{"objects", json::array({{{"name", "Marker"}}})}}; }

struct FallbackCase {
    const char* label;
    const char* requested;
    const char* fallback; // "" for none in the project
    bool fallbackHasFile;
    const char* expectedScene;
};

class SceneFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(SceneFallback, LeadsWhereThePlayerCanGoOn) {
    const FallbackCase& c = GetParam();
    testing_support::TempContent content;
    content.Scene("Level1", Empty());
    content.Write("scenes/Broken.json", "{\"objects\": [");
    if (c.fallbackHasFile) {
        content.Write("scenes/Menu.json", Empty().dump());
    }
    json project = {{"scenes", {"Level1", "Menu", "Level7", "Broken"}}};
    if (*c.fallback) {
        project["fallbackScene"] = c.fallback;
    }
    content.Write("project.json", project.dump());

    platform::Engine engine;
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    ASSERT_TRUE(engine.LoadSceneNow("Level1"));
    enginetest::TakeProblemsText();

    engine.LoadScene(c.requested);
    engine.Frame(enginetest::kFrame60);

    EXPECT_EQ(engine.ActiveSceneName(), c.expectedScene) << c.label;
    EXPECT_NE(engine.LastLoadError().find(c.requested), std::string::npos)
        << c.label << ": the refusal should name what was asked for, got: " << engine.LastLoadError();
    EXPECT_NE(enginetest::TakeProblemsText(), "") << c.label << ": the refusal should be logged";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SceneFallback,
    ::testing::Values(FallbackCase{"listed scene without a file", "Level7", "Menu", true, "Menu"},
                      FallbackCase{"name not in the project", "Level42", "Menu", true, "Menu"},
                      FallbackCase{"fallback not written yet", "Level7", "Menu", false, "Level1"},
                      FallbackCase{"no fallback configured", "Level7", "", true, "Level1"},
                      FallbackCase{"broken file stays put", "Broken", "Menu", true, "Level1"}),
    [](const auto& info) {
        std::string name = info.param.label;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

} // namespace
