// Content files that hold entries by name (hulls, superstructures): a refused entry is logged
// naming the file and the entry and the rest are still used; a file that is not such an
// object is refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/EngineTestSupport.h"
#include "platform/data/Content.h"

namespace {

using platform::Content;
using platform::Json;

// Writes small JSON files and checks what ForEachEntry passes to its callback, returns and logs.
// Each test has a temporary folder of its own, opened as content in SetUp and deleted in TearDown.
// The problem log outlives a single call, so reading it also clears it for the next check.
class ContentEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/tideway-entries-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        content.Open(dir); // no project.json: only the data folder matters here
        // Drops whatever opening the folder logged, so the tests see their own problems alone.
        enginetest::TakeProblemsText();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

    std::string dir;
    Content content;
};

TEST_F(ContentEntries, RefusedEntriesAreNamedAndTheOthersStillUsed) {
    Write("hulls.json", R"({"Tug": {"length": 8}, "Raft": {"length": -1}, "Skiff": {"length": 4}})");
    std::vector<std::string> used;
    const bool ok = content.ForEachEntry("hulls.json", "hull", [&](const std::string& name, const Json& entry,
                                                                  std::string& error) {
        // The callback refuses an entry by returning false and giving the reason; file, kind and
        // entry name are put in front of it by ForEachEntry.
        if (entry["length"].get<double>() <= 0) {
            error = "length: expected a number above 0";
            return false;
        }
        used.push_back(name);
        return true;
    });
    EXPECT_FALSE(ok);
    // Raft's refusal does not end the walk, and the names are expected in alphabetical order
    // although the file has Tug first.
    EXPECT_EQ(enginetest::Join(used), "[Skiff, Tug]");
    EXPECT_EQ(enginetest::TakeProblemsText(), dir + "/hulls.json: hull \"Raft\": length: expected a number above 0\n");
}

TEST_F(ContentEntries, AFileThatIsNotAnObjectOfEntriesIsRefusedWhole) {
    struct Case {
        const char* text;
        std::string logged;
    } cases[] = {
        {"[1, 2]", dir + "/ships.json: expected an object of ships by name\n"},
        {"{\"A\": ", dir + "/ships.json: syntax error at "},
    };
    for (const Case& c : cases) {
        Write("ships.json", c.text);
        int calls = 0;
        EXPECT_FALSE(content.ForEachEntry("ships.json", "ship", [&](const std::string&, const Json&, std::string&) {
            ++calls;
            return true;
        })) << c.text;
        EXPECT_EQ(calls, 0);
        // rfind from position 0 matches only at the start, so the details after "syntax error at"
        // are left open.
        EXPECT_EQ(enginetest::TakeProblemsText().rfind(c.logged, 0), 0u) << c.text;
    }
    EXPECT_FALSE(content.ForEachEntry("missing.json", "ship", [](auto&, auto&, auto&) { return true; }));
    EXPECT_NE(enginetest::TakeProblemsText().find("missing.json"), std::string::npos);
}

} // namespace
