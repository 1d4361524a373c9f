// The build installed into a scratch prefix as `cmake --install` lays it out: what desktops
// read is valid, and the installed game, started from PATH in another folder, plays its own
// content with its own sounds, voice and fonts instead of anything in the build or source tree.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(Install, InstalledGameStartsOnItsOwnFilesAndDesktopsCanListIt) {
    char pattern[] = "/tmp/tideway-install-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    const fs::path prefix = root / "prefix";
    const std::string id = TIDEWAY_APP_ID;

    const std::string install = std::string("'") + TIDEWAY_CMAKE + "' --install '" + TIDEWAY_BUILD_DIR +
                                "' --prefix " + Quoted(prefix) + " > " + Quoted(root / "install.log") +
                                " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadAll(root / "install.log");

    const std::vector<std::string> installed = {
        "bin/tideway",
        "share/tideway/content/tideway-content",
        "share/tideway/content/project.json",
        "share/tideway/fonts/DejaVuSans.ttf",
        "share/tideway/fonts/DejaVuSans-Bold.ttf",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + id + ".svg",
        "share/icons/hicolor/256x256/apps/" + id + ".png",
    };
    for (const std::string& relative : installed) {
        EXPECT_TRUE(fs::is_regular_file(prefix / relative))
            << "expected " << relative << " in the install, got none";
    }
    for (const char* folder : {"sounds", "voice"}) {
        EXPECT_FALSE(fs::is_empty(prefix / "share/tideway" / folder))
            << "expected " << folder << " to hold clips";
    }
    for (const auto& entry : fs::directory_iterator(prefix / "bin")) {
        EXPECT_EQ(entry.path().filename(), "tideway") << "expected only the game in bin/";
    }

    // validate-tree checks the metainfo and that the desktop entry it launches is installed;
    // desktop-file-validate checks what the entry says.
    const std::string validate = "(appstreamcli validate-tree --no-net " + Quoted(prefix) +
                                 " && desktop-file-validate " +
                                 Quoted(prefix / ("share/applications/" + id + ".desktop")) + ") > " +
                                 Quoted(root / "validate.log") + " 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0) << ReadAll(root / "validate.log");

    // As a desktop starts it: by name from PATH, in a folder that is neither the build nor the
    // source tree, with the saved state under a home of its own.
    const fs::path elsewhere = root / "elsewhere";
    const fs::path home = root / "home";
    fs::create_directories(elsewhere);
    const std::string run = "cd " + Quoted(elsewhere) + " && env -u TIDEWAY_PREFS_DIR HOME=" + Quoted(home) +
                            " XDG_DATA_HOME=" + Quoted(home / ".local/share") +
                            " PATH=" + Quoted(prefix / "bin") +
                            ":\"$PATH\" tideway --headless --seconds 0.5 2> " + Quoted(root / "game.log");
    EXPECT_EQ(std::system(run.c_str()), 0) << ReadAll(root / "game.log");
    const std::string log = ReadAll(root / "game.log");
    EXPECT_NE(log.find("content from " + (prefix / "share/tideway/content").string()), std::string::npos)
        << "expected the installed content, got:\n"
        << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("no sound files in"), std::string::npos) << "expected the installed sounds, got:\n"
                                                                << log;
    EXPECT_EQ(log.find("no captain's voice clips in"), std::string::npos)
        << "expected the installed voice, got:\n"
        << log;

    fs::remove_all(root);
}

} // namespace
