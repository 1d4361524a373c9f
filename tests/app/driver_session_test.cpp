// The headless binary driven through its JSON-line protocol, as scripts and tools use it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Driver.h"
#include "support/TempContent.h"

namespace {

using nlohmann::json;

// Each test gets a folder of its own holding requests, answers, log and preferences. The folder
// lasts for the whole test, so two runs within one test share a preference store, while separate
// tests start with an empty one.
class DriverSession : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, hence an array and not a string literal pointer.
        char pattern[] = "/tmp/tideway-driver-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the binary once with these requests on stdin; returns one parsed answer per line.
    std::vector<json> Run(const std::vector<json>& requests, const std::string& extraArgs = "") {
        std::vector<std::string> lines;
        for (const auto& r : requests) {
            lines.push_back(r.dump());
        }
        return RunLines(lines, extraArgs);
    }
    // The same with the lines as they are, for lines that are not requests at all.
    std::vector<json> RunLines(const std::vector<std::string>& lines, const std::string& extraArgs = "") {
        {
            // The stream must be closed before the command starts, or the binary could read a file
            // whose last lines are still buffered.
            std::ofstream in(dir_ + "/requests");
            for (const auto& line : lines) {
                in << line << "\n";
            }
        }
        // The extra arguments are left unquoted so that the shell splits them: "--scene Menu"
        // becomes two arguments. Answers and log go to separate files, which keeps log lines out
        // of the parsed output.
        std::string cmd = "TIDEWAY_PREFS_DIR='" + dir_ + "/prefs' '" + TIDEWAY_BINARY + "' --headless --driver " +
                          extraArgs + " < '" + dir_ + "/requests' > '" + dir_ + "/answers' 2> '" + dir_ + "/log'";
        // This is the status as std::system returns it, so tests only compare it with 0. It stays
        // -1 until a run has finished.
        exitCode_ = std::system(cmd.c_str());
        std::ifstream out(dir_ + "/answers");
        std::vector<json> answers;
        std::string line;
        while (std::getline(out, line)) {
            // A line that is not JSON makes parse throw, which fails the test.
            answers.push_back(json::parse(line)); // stdout holds answers and nothing else
        }
        return answers;
    }

    std::string dir_;
    int exitCode_ = -1;
};

TEST_F(DriverSession, FirstStartSeedsTheStoreAndItPersists) {
    auto answers = Run({
        {{"cmd", "load"}, {"scene", "Startup"}},
        {{"cmd", "scene"}},
        {{"cmd", "find"}, {"path", "GameManager"}},
        {{"cmd", "prefs"}},
        {{"cmd", "advance"}, {"frames", 30}},
        {{"cmd", "quit"}},
    });
    ASSERT_EQ(exitCode_, 0);
    ASSERT_EQ(answers.size(), 6u);
    for (const auto& a : answers) {
        EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    }
    EXPECT_EQ(answers[1]["scene"], "Startup");
    EXPECT_TRUE(answers[2]["exists"].get<bool>());
    // Arrays compare element by element, so the order of the components is checked as well as
    // their names.
    EXPECT_EQ(answers[2]["components"], json::array({"Transform", "GameManager", "SaveProblemNotice"}));
    // The whole store is compared, so a key too many fails just like a missing one. Truck 0 is
    // stored as 0 and trucks 1 to 8 as 1.
    json expected = {{"TotalCoins", 100000}};
    expected["TruckId0"] = 0;
    for (int i = 1; i <= 8; ++i) {
        expected["TruckId" + std::to_string(i)] = 1;
    }
    expected["privacy"] = 1; // the splash marks its privacy notice as shown on its first frame
    EXPECT_EQ(answers[3]["prefs"], expected);
    // The privacy mark was already in the answer before the advance, so one frame had run by then;
    // the 30 requested ones bring the count to 31.
    EXPECT_EQ(answers[4]["frame"], 31);

    // A second run reads what the first one committed, and does not seed over it.
    auto again = Run({{{"cmd", "prefs"}, {"set", {{"TotalCoins", 5}}}}, {{"cmd", "load"}, {"scene", "Startup"}},
                      {{"cmd", "prefs"}}});
    ASSERT_EQ(again.size(), 3u);
    // The value set before the scene was loaded must survive the load; seeding again would put
    // back 100000.
    EXPECT_EQ(again[2]["prefs"]["TotalCoins"], 5);
    // This run never wrote the key itself, so finding it shows that the first run's store reached
    // the disk.
    EXPECT_EQ(again[2]["prefs"]["TruckId8"], 1);
}

TEST_F(DriverSession, BadRequestsAreAnsweredAndTheSessionGoesOn) {
    // The first request is dumped as a quoted string, which is valid JSON but not an object. The
    // good load at index 3 comes before the get, set and call requests, so those are refused for
    // their field, value or method and not for a missing GameManager.
    auto answers = Run({
        "not an object",
        {{"cmd", "nonsense"}},
        {{"cmd", "load"}, {"scene", "../../etc/passwd"}},
        {{"cmd", "load"}, {"scene", "Startup"}},
        {{"cmd", "get"}, {"path", "GameManager"}, {"component", "GameManager"}, {"field", "nope"}},
        {{"cmd", "set"}, {"path", "GameManager"}, {"component", "GameManager"}, {"field", "totalCoinsNumber"}, {"value", "many"}},
        {{"cmd", "call"}, {"path", "GameManager"}, {"component", "GameManager"}, {"method", "explode"}},
        {{"cmd", "advance"}, {"frames", -3}},
        {{"cmd", "touch"}, {"finger", 0}, {"phase", "wiggle"}, {"x", 1}, {"y", 2}},
        {{"cmd", "scene"}},
    });
    ASSERT_EQ(answers.size(), 10u);
    // Indices 3 and 9 are left out because those two requests are valid.
    for (size_t i : {0, 1, 2, 4, 5, 6, 7, 8}) {
        EXPECT_FALSE(answers[i]["ok"].get<bool>()) << i << ": " << answers[i].dump();
        EXPECT_TRUE(answers[i]["error"].is_string()) << i;
    }
    EXPECT_TRUE(answers[3]["ok"].get<bool>());
    EXPECT_EQ(answers[9]["scene"], "Startup") << "the refused load left the scene alone";
}

// Every line gets its one answer line, even one that is blank or not text at all, so that a
// script reading answers line by line never waits for one that does not come.
TEST_F(DriverSession, EveryLineIsAnsweredEvenABlankOneOrOneThatIsNotText) {
    // These go in as raw lines because Run could not send them: dumping a json value never yields
    // a blank line, and it throws on bytes that are not UTF-8.
    auto answers = RunLines({"", "\xff\xfe", "   ", R"({"cmd":"scene"})"});
    ASSERT_EQ(answers.size(), 4u);
    for (size_t i : {0, 1, 2}) {
        EXPECT_EQ(answers[i]["ok"], false) << i << ": " << answers[i].dump();
    }
    // The valid request comes last, so its answer shows that the three refusals before it did not
    // end the session.
    EXPECT_EQ(answers[3]["ok"], true);
    EXPECT_EQ(exitCode_, 0);
}

// The same protocol in-process: lines that are not requests never take the driver down.
TEST(DriverLines, MalformedLinesGetAnError) {
    app::RegisterGameBehaviours();
    platform::Engine engine;
    app::Driver driver(engine, 1.0 / 60);
    // The lines fail at different stages: text that does not parse, JSON that is not an object, a
    // command of the wrong type, missing or unknown names, and numbers out of range. 99999999999
    // is too big for 32 bits, and 18446744073709551615, the largest unsigned 64-bit number, does
    // not fit a signed one either.
    const char* lines[] = {"", "{", "[1,2]", "null", "42", "\"cmd\"", "{\"cmd\":7}", "{\"cmd\":\"advance\",\"frames\":1e300}",
                           "{\"cmd\":\"advance\",\"seconds\":1e300}", " \t", "\xff", "{\"cmd\":\"prefs\",\"set\":{\"\xff\":1}}",
                           "{\"cmd\":\"get\",\"static\":\"Nope.field\"}", "{\"cmd\":\"prefs\",\"set\":{\"a\":1.5}}",
                           "{\"cmd\":\"prefs\",\"set\":{\"a\":99999999999}}",
                           "{\"cmd\":\"prefs\",\"set\":{\"a\":18446744073709551615}}", "{\"cmd\":\"axis\"}",
                           "{\"cmd\":\"timescale\",\"value\":-1}", "{\"cmd\":\"find\"}", "{\"cmd\":\"list\",\"path\":\"x\"}"};
    for (const char* line : lines) {
        json answer = json::parse(driver.HandleLine(line));
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_TRUE(answer.contains("error")) << line;
    }
    // Nested deep enough to overflow the stack of anything that walks it.
    const std::string deep = R"({"cmd":"set","value":)" + std::string(50000, '[') + std::string(50000, ']') + "}";
    const json answer = json::parse(driver.HandleLine(deep));
    EXPECT_EQ(answer["ok"], false);
    // The text is checked so that a refusal for some other reason does not pass. As the answer is
    // const, value() with a default is used; operator[] on a missing key would be undefined there.
    EXPECT_NE(answer.value("error", "").find("nested deeper than"), std::string::npos) << answer.dump();
    // Several of the lines above were prefs requests with unusable values or keys, and not one may
    // have left an entry behind.
    EXPECT_TRUE(engine.prefs().All().empty()) << "a refused prefs request writes nothing";
}

// A method's whole-number argument is refused when an int cannot hold it, instead of being
// converted (which is undefined) and run.
TEST(DriverLines, AMethodArgumentAnIntCannotHoldIsRefused) {
    app::RegisterGameBehaviours();
    platform::Engine engine;
    ASSERT_TRUE(engine.LoadSceneJson(
        json::parse(R"({"objects": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "maxParticles": 50}]}]})"),
        "Probe"));
    app::Driver driver(engine, 1.0 / 60);
    // The request is left open after "arg": so that each number, followed by the closing brace,
    // can be appended as raw text.
    const std::string call = R"({"cmd":"call","path":"Smoke","component":"ParticleSystem","method":"Emit","arg":)";
    // 2147483648 is the tightest case, one more than the largest 32-bit int. The other two are far
    // outside the range on either side.
    for (const char* arg : {"1e300", "-1e300", "2147483648"}) {
        EXPECT_EQ(json::parse(driver.HandleLine(call + arg + "}"))["ok"], false) << arg;
    }
    EXPECT_EQ(json::parse(driver.HandleLine(call + "7.9}"))["ok"], true) << "a fraction is cut to a whole number";
}

// A value that does not fit the field (1e300 is no float) is refused and leaves the field as it
// was, rather than being stored and reported refused.
TEST(DriverLines, ARefusedValueLeavesTheFieldAsItWas) {
    app::RegisterGameBehaviours();
    platform::Engine engine;
    ASSERT_TRUE(engine.LoadSceneJson(
        json::parse(R"({"objects": [{"name": "Box", "position": [1, 2, 3], "components": [{"type": "Rigidbody", "mass": 2}]}]})"),
        "Probe"));
    app::Driver driver(engine, 1.0 / 60);
    // In the position only the middle number is unusable. Had the fields been written one at a
    // time, x would already be 0 when y was refused, so reading back [1, 2, 3] rules out a partial
    // write.
    for (const char* line : {R"({"cmd":"set","path":"Box","component":"Rigidbody","field":"mass","value":1e300})",
                             R"({"cmd":"set","path":"Box","component":"Transform","field":"position","value":[0,1e300,0]})"}) {
        EXPECT_EQ(json::parse(driver.HandleLine(line))["ok"], false) << line;
    }
    EXPECT_EQ(json::parse(driver.HandleLine(R"({"cmd":"get","path":"Box","component":"Rigidbody","field":"mass"})"))["value"], 2);
    EXPECT_EQ(json::parse(driver.HandleLine(R"({"cmd":"get","path":"Box","component":"Transform","field":"position"})"))["value"],
              json::array({1, 2, 3}));
}

TEST(DriverLines, SystemServicesAreRecordedNotCarriedOut) {
    platform::Engine engine;
    app::Driver driver(engine, 1.0 / 60);
    // The addresses are handed to the engine's service directly, as game code would do, and then
    // read back through the driver.
    engine.system().OpenURL("https://example.org/privacy");
    engine.system().OpenURL("-https://example.org");
    json answer = json::parse(driver.HandleLine(R"({"cmd":"system"})"));
    EXPECT_EQ(answer["platform"], "Headless");
    // Both lists are compared whole, so each address has to appear in its own list and not in the
    // other.
    EXPECT_EQ(answer["openedUrls"], json::array({"https://example.org/privacy"}));
    EXPECT_EQ(answer["refusedUrls"], json::array({"-https://example.org"}));
}

} // namespace

namespace {

TEST_F(DriverSession, StartsInTheSceneItIsGivenOrTheStartUpScene) {
    struct Case {
        const char* args;
        const char* scene;
        int level;
    };
    // Only the --level case sets the static level number; the other two expect it to be 0.
    for (Case c : {Case{"", "Startup", 0}, Case{"--scene Menu", "Menu", 0}, Case{"--level 1", "Level1", 1}}) {
        // The scene is asked for twice, before and after one frame, so a start that first shows
        // one scene and then switches to another on its first frame would be caught.
        auto answers = Run({{{"cmd", "scene"}},
                            {{"cmd", "get"}, {"static", "LevelSelectionScript.levelIndexNo"}},
                            {{"cmd", "advance"}, {"frames", 1}},
                            {{"cmd", "scene"}}},
                           c.args);
        ASSERT_EQ(answers.size(), 4u) << c.args;
        EXPECT_EQ(answers[0]["scene"], c.scene) << "started with \"" << c.args << "\"";
        EXPECT_EQ(answers[1]["value"], c.level) << c.args;
        EXPECT_EQ(answers[3]["scene"], c.scene) << c.args << ": its first frame runs in it";
    }
}

TEST_F(DriverSession, ShowFpsKeepsAFrameTimeReadOutThroughSceneChanges) {
    // The run without the switch uses the same requests, so the read-out's absence is checked by
    // the same path that finds it in the other run.
    for (bool shown : {true, false}) {
        auto answers =
            Run({{{"cmd", "load"}, {"scene", "Menu"}},
                 {{"cmd", "find"}, {"path", "FPSDisplay"}},
                 {{"cmd", "load"}, {"scene", "Harbour"}},
                 {{"cmd", "timescale"}, {"value", 0}},
                 {{"cmd", "advance"}, {"frames", 30}},
                 {{"cmd", "get"}, {"path", "FPSDisplay"}, {"component", "FPSDisplay"}, {"field", "deltaTime"}}},
                shown ? "--show-fps" : "");
        ASSERT_EQ(answers.size(), 6u);
        EXPECT_EQ(answers[1]["exists"], shown) << (shown ? "expected the read-out with --show-fps" : "none by default");
        if (shown) {
            // With the time scale at 0 a read-out based on game time would sink towards 0. Staying
            // within 0.002 of 1/60, about 0.0167, over 30 frames shows that it uses unscaled time.
            EXPECT_NEAR(answers[5]["value"].get<double>(), 1.0 / 60, 0.002)
                << "still measuring in the next scene, with game time stopped";
        } else {
            // There is no such object without the switch, so the get request itself is refused.
            EXPECT_EQ(answers[5]["ok"], false);
        }
    }
}

} // namespace
