// A throw-away folder to write clip files into, for the tests of the clip readers and loader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "support/TempContent.h"

class ClipFolderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::TakeLoggedProblems(); }
    // Writes `bytes` at `relative` (folders made as needed); returns the file's full path.
    std::string Put(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(content.Dir() + "/" + relative).parent_path());
        content.Write(relative, bytes);
        return content.Dir() + "/" + relative;
    }
    testing_support::TempContent content;
};
