/*
 * Turns the command line into an Options value in one pass from left to right, so a repeated
 * option keeps its last value. Number and size texts go through two strict helpers that refuse
 * trailing characters. The first bad option ends the parse with a message in error and no result.
 * Rules that span two options are checked after the loop, so their order on the command line
 * doesn't matter.
 */
#include "app/Options.h"

#include <cstdlib>
#include <cstring>

namespace app {
namespace {

// Writes w and h only on success, so a refused text leaves both as they were.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    long lw = std::strtol(text.c_str(), &end, 10);
    // The width's digits must stop exactly at the x: "19a0x1080" stops at the a and is refused.
    if (end != text.c_str() + x) {
        return false;
    }
    long lh = std::strtol(text.c_str() + x + 1, &end, 10);
    // The lower bound also catches a missing number, which strtol reads as 0, as in "x1080" or
    // "1920x".
    if (*end != '\0' || lw < 16 || lh < 16 || lw > 16384 || lh > 16384) {
        return false;
    }
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, and comparing out with itself refuses NaN. Unlike
    // ParseSize, this has already written out when it fails.
    return !text.empty() && *end == '\0' && out == out;
}

} // namespace

const char* UsageText() {
    return "usage: tideway [--fullscreen | --windowed] [--size WxH] [--data-dir DIR] [--prefs-dir DIR]\n"
           "       tideway [--headless] --level N   (plays level N directly)\n"
           "       tideway --headless [--scene NAME] [--seconds S] [--fps N] [--screen WxH]\n"
           "       tideway [--headless] --driver   (JSON requests on stdin, one answer per line on stdout)\n"
           "       tideway --scene NAME --seconds S --screenshot FILE.png [--size WxH]\n"
           "       any of them with --show-fps: the frame time in the top left corner\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            // Moves the loop's own index, so the value isn't then read as an option.
            return std::string(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--driver") {
            o.driver = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--show-fps") {
            o.showFps = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            auto v = value("--scene");
            if (!v) {
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--level") {
            auto v = value("--level");
            double n = 0;
            // The range test comes before the cast, which keeps the cast within int; 2.5 becomes
            // 2, differs, and is refused.
            if (!v || !ParseNumber(*v, n) || n < 1 || n > 99 || n != static_cast<int>(n)) {
                // A message already set by value() for a missing argument is kept, so error must
                // be empty on entry.
                error = error.empty() ? "--level needs a level number from 1" : error;
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--seconds") {
            auto v = value("--seconds");
            if (!v || !ParseNumber(*v, o.seconds) || o.seconds < 0) {
                error = error.empty() ? "--seconds needs a number of seconds, 0 or more" : error;
                return std::nullopt;
            }
        } else if (a == "--fps") {
            auto v = value("--fps");
            double fps = 0;
            if (!v || !ParseNumber(*v, fps) || fps < 1 || fps > 1000) {
                error = error.empty() ? "--fps needs a frame rate from 1 to 1000" : error;
                return std::nullopt;
            }
            // A fraction is dropped: 59.9 gives 59.
            o.fps = static_cast<int>(fps);
        } else if (a == "--screen" || a == "--size") {
            auto v = value(a.c_str());
            if (!v || !ParseSize(*v, o.screenWidth, o.screenHeight)) {
                error = error.empty() ? a + " needs WIDTHxHEIGHT, e.g. 1920x1080" : error;
                return std::nullopt;
            }
            o.sizeGiven = true;
            // Only --size leaves fullscreen, and a later --fullscreen turns it back on.
            if (a == "--size") {
                o.fullscreen = false;
            }
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) {
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--prefs-dir") {
            auto v = value("--prefs-dir");
            if (!v) {
                return std::nullopt;
            }
            o.prefsDir = *v;
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) {
                return std::nullopt;
            }
            o.screenshot = *v;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.level > 0 && !o.scene.empty()) {
        error = "--level and --scene both say which scene to start; give one";
        return std::nullopt;
    }
    // Negative input was refused above, so a value below 0 means --seconds wasn't given; 0 itself
    // passes.
    if (!o.screenshot.empty() && o.seconds < 0) {
        error = "--screenshot needs --seconds S: the picture is taken after S seconds of game time";
        return std::nullopt;
    }
    return o;
}

} // namespace app
