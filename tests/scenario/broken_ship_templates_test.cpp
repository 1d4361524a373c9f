// The level copies its ship from a template at run time, after the scene itself has loaded.
// A damaged or unusable ship template (or a save naming a ship no template has) must not leave
// a level that loaded "fine" with nothing to sail: the level falls back to the first ship, and
// the driver's load answer names what was wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "app/Driver.h"
#include "frontend/LevelSelectionScript.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the real content that a test may damage.
class ContentCopy {
public:
    ContentCopy() {
        char pattern[] = "/tmp/tideway-content-XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::copy(TIDEWAY_SOURCE_CONTENT, dir_, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(fs::path(dir_) / relative, std::ios::binary | std::ios::trunc) << text;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

struct BrokenShipCase {
    const char* name;
    const char* file;      // the template file damaged, "" for none
    const char* text;      // what it is left holding
    int truckId;           // the ship the save asks for
    const char* ship;      // the ship the level sails with, "" for none
    const char* mentions;  // what the load answer must name
};

void PrintTo(const BrokenShipCase& c, std::ostream* os) { *os << c.name; }

class BrokenShipTemplates : public ::testing::TestWithParam<BrokenShipCase> {};

TEST_P(BrokenShipTemplates, TheLevelFallsBackToTheFirstShipAndTheLoadSaysWhy) {
    const BrokenShipCase& c = GetParam();
    ContentCopy content;
    if (*c.file) {
        content.Write(c.file, c.text);
    }
    scenario::PrefsFolder prefs;
    // The sound board copies no ship (the menu's backdrop does).
    scenario::GameRun run(prefs, {"--data-dir", content.dir(), "--scene", "SoundBoard"});
    ASSERT_TRUE(run.started());
    app::Driver driver(run.engine(), 1.0 / 30);
    ASSERT_EQ(json::parse(driver.HandleLine(
                  json{{"cmd", "prefs"}, {"set", {{"TruckID", c.truckId}}}}.dump()))["ok"],
              true);

    const json answer = json::parse(driver.HandleLine(R"({"cmd":"load","level":1})"));

    EXPECT_EQ(run.Scene(), "Level1") << "the level itself is good and goes in";
    EXPECT_EQ(answer["ok"], false) << "expected the load to report the ship, got " << answer.dump();
    EXPECT_NE(answer.value("error", "").find(c.mentions), std::string::npos)
        << "expected the answer to name " << c.mentions << ", got " << answer.dump();
    platform::GameObject* ship = run.Find(std::string(*c.ship ? c.ship : "Player1") + "(Clone)");
    if (*c.ship) {
        EXPECT_NE(ship, nullptr) << "expected the level to sail with " << c.ship;
    } else {
        EXPECT_EQ(ship, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenShipTemplates,
    ::testing::Values(
        BrokenShipCase{"EmptyTemplate", "templates/Player3.json", "{}", 2, "Player1", "\"Player3\" cannot be used"},
        BrokenShipCase{"SyntaxError", "templates/Player3.json", "{\"name\": ", 2, "Player1", "templates/Player3.json"},
        // Read as a signed sum, the last ship number plus one would overflow.
        BrokenShipCase{"ShipNumberAtTheTopOfTheRange", "", "", 2147483647, "Player1", "Player2147483648"},
        BrokenShipCase{"FirstShipBroken", "templates/Player1.json", "[]", 0, "", "templates/Player1.json"},
        // Every ship copies the sparks of a hit: without them no ship can be built.
        BrokenShipCase{"APartEveryShipCopiesBroken", "templates/Sparks.json", "{\"components\": 5}", 0, "",
                       "templates/Sparks.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level number no level has (the driver may set any) names no captain's line, rather than
// overflowing on the way to one (the sanitizer build stops at such an overflow).
TEST(CaptainsLines, ALevelNumberAtTheBottomOfTheRangeNamesNoLine) {
    scenario::PrefsFolder prefs;
    scenario::GameRun run(prefs, {"--scene", "Menu"});
    ASSERT_TRUE(run.started());
    app::Driver driver(run.engine(), 1.0 / 30);
    ASSERT_EQ(json::parse(driver.HandleLine(R"({"cmd":"load","scene":"Level1"})"))["ok"], true);
    game::LevelSelectionScript::levelIndexNo = -2147483647 - 1;
    driver.HandleLine(R"({"cmd":"log"})");
    ASSERT_EQ(json::parse(driver.HandleLine(R"({"cmd":"advance","seconds":5})"))["ok"], true);
    const std::string log = json::parse(driver.HandleLine(R"({"cmd":"log"})")).dump();
    EXPECT_NE(log.find("no captain's voice clip for speech -1"), std::string::npos) << "got " << log;
}

} // namespace
