// The worked session in docs/driver.md, run against the binary: the documentation shows
// exactly the answers the driver gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Returns the non-empty lines of the first session block and ignores later blocks. A file that
// cannot be opened gives an empty list, which the caller's size check turns into a failure.
std::vector<std::string> SessionLines(const std::string& path) {
    std::ifstream doc(path);
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(doc, line)) {
        if (line == "```session") {
            inside = true;
        } else if (inside && line == "```") {
            break;
        } else if (inside && !line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(DriverDocumentation, WorkedSessionGivesTheAnswersItShows) {
    const std::string docPath = std::string(TIDEWAY_SOURCE_CONTENT) + "/../docs/driver.md";
    auto lines = SessionLines(docPath);
    ASSERT_GE(lines.size(), 2u) << "no session block in " << docPath;
    // Even indices hold requests and odd ones the answers, so an odd count would pair lines
    // wrongly from some point on.
    ASSERT_EQ(lines.size() % 2, 0u) << "requests and answers must alternate";

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/tideway-doc-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    {
        // The inner scope closes the stream, so that the requests are flushed to disk before the
        // binary reads them.
        std::ofstream in(dir + "/requests");
        for (size_t i = 0; i < lines.size(); i += 2) {
            in << lines[i] << "\n";
        }
    }
    // The preferences go to the new folder too, so the documented answers do not depend on what an
    // earlier run stored.
    const std::string cmd = "TIDEWAY_PREFS_DIR='" + dir + "/prefs' '" + TIDEWAY_BINARY + "' --headless --driver < '" +
                            dir + "/requests' > '" + dir + "/answers' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir + "/answers");
    std::string answer;
    for (size_t i = 1; i < lines.size(); i += 2) {
        ASSERT_TRUE(std::getline(out, answer)) << "no answer to " << lines[i - 1];
        // Both sides are parsed first, so spacing and key order in the document do not matter,
        // only the values.
        EXPECT_EQ(nlohmann::json::parse(answer), nlohmann::json::parse(lines[i]))
            << "request " << lines[i - 1] << "\nexpected " << lines[i] << "\ngot      " << answer;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
