// When the disk fills, the game goes on with what it has in memory; the player has to hear, in
// words, that their progress is no longer being kept, and a script driving the game must not
// read a lost write as a saved one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Driver.h"
#include "core/SaveProblemNotice.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/PosixFileOps.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"

namespace {

using nlohmann::json;

class FullDisk : public ::testing::Test {
protected:
    FullDisk() {
        char pattern[] = "/tmp/tideway-full-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~FullDisk() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
    bool full_ = true;
    platform::PosixFileOps ops_{[this](int fd, const void* data, size_t size) -> ssize_t {
        if (full_) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    }};
};

std::string ToastText(platform::Engine& engine) {
    platform::GameObject* text = engine.world().FindPath(std::string(game::SaveProblemNotice::kCanvasName) + "/bg/text");
    return text ? text->GetComponent<platform::Text>()->text : "";
}

TEST_F(FullDisk, ThePlayerIsToldOnceAndTheDriverSaysTheWriteWasNotSaved) {
    app::RegisterGameBehaviours();
    platform::Engine engine(std::make_unique<platform::FilePrefStore>(dir_, ops_));
    ASSERT_TRUE(engine.LoadSceneJson(
        json::parse(R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})"), "Probe"));
    app::Driver driver(engine, 1.0 / 60);
    driver.HandleLine(R"({"cmd":"advance","frames":2})"); // the first start's coins are written, and fail

    EXPECT_EQ(ToastText(engine), "Progress can't be saved:\nthe disk is full");
    const json answer = json::parse(driver.HandleLine(R"({"cmd":"prefs","set":{"TotalCoins":5}})"));
    EXPECT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_NE(answer.value("error", "").find("the disk is full"), std::string::npos) << answer.dump();
    EXPECT_EQ(engine.prefs().GetInt("TotalCoins"), 5) << "kept for the rest of the run";

    driver.HandleLine(R"({"cmd":"advance","seconds":6})");
    EXPECT_EQ(ToastText(engine), "") << "gone after a few seconds";
    driver.HandleLine(R"({"cmd":"prefs","set":{"TotalCoins":6}})");
    driver.HandleLine(R"({"cmd":"advance","frames":2})");
    EXPECT_EQ(ToastText(engine), "") << "told once a run, not at every write";

    full_ = false;
    EXPECT_EQ(json::parse(driver.HandleLine(R"({"cmd":"prefs","set":{"TotalCoins":7}})"))["ok"], true)
        << "once there is room again, writes are saved and answered ok";
}

} // namespace
