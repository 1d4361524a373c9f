// The command line: starting a level directly, and the mistakes that must be refused with a
// message instead of starting something else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// Turns a list of words into the argc and argv a main function gets. The program name is inserted
// before the pointers are collected, because an insert can move the strings and leave earlier
// pointers dangling. The list is a copy that lives until the parser returns.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "tideway");
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, LevelStartsThatLevel) {
    std::string error;
    auto o = Parse({"--headless", "--level", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, 3);
    // A level start leaves the scene name empty.
    EXPECT_TRUE(o->scene.empty());
}

TEST(Options, BadLevelsAreRefused) {
    // In order: no value, zero, a negative number, a fraction, a word, and a level together with a
    // scene.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--level"}, {"--level", "0"}, {"--level", "-2"}, {"--level", "1.5"}, {"--level", "one"},
             {"--level", "2", "--scene", "Harbour"}}) {
        // A new string for each case, so that a message left by an earlier one cannot hide a
        // silent refusal.
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}

TEST(Options, ShowFpsIsASwitchBesideTheHeadlessFrameRate) {
    std::string error;
    auto o = Parse({"--headless", "--fps", "30", "--show-fps"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->showFps);
    // The two options have similar names, so giving both shows that neither swallows the other's
    // value.
    EXPECT_EQ(o->fps, 30);
    auto plain = Parse({"--headless"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->showFps) << "no read-out unless asked for";
}

} // namespace
