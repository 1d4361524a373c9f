/*
 * Starts the game inside the benchmark process from an assembled command line, with a fresh prefs
 * folder that the destructor deletes after quitting the app.
 */
#include "HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/log/Log.h"

namespace bench {
namespace {

std::string SourceContent() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

std::string GameBinary() {
    if (const char* given = std::getenv("TIDEWAY_GAME_BINARY")) {
        return given;
    }
    // If the link to the running executable cannot be read, the bare name is used instead of a
    // path beside it.
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tideway") : (self.parent_path() / "tideway").string();
}

} // namespace

HeadlessGame::HeadlessGame(std::vector<std::string> options, int fps) {
    platform::SetLogEcho(false);
    char pattern[] = "/tmp/tideway-bench-XXXXXX";
    prefs_ = mkdtemp(pattern);
    args_ = {GameBinary(), "--headless", "--fps", std::to_string(fps), "--data-dir", SourceContent(),
             "--prefs-dir", prefs_};
    args_.insert(args_.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // Pointers are taken only once args_ is complete, since adding to it could move the strings.
    for (auto& a : args_) {
        argv.push_back(a.data());
    }
    // Only -1 counts as started; with other results the logged problems go to stderr.
    started_ = app_.Init(static_cast<int>(argv.size()), argv.data()) == -1;
    if (!started_) {
        for (const auto& line : platform::TakeLoggedProblems()) {
            std::fprintf(stderr, "%s\n", line.text.c_str());
        }
    }
}

HeadlessGame::~HeadlessGame() {
    app_.Quit();
    std::error_code ec;
    std::filesystem::remove_all(prefs_, ec);
}

} // namespace bench
