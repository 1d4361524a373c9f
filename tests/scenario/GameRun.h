// The real game run headless in the test process: the app with its real content and sounds,
// prefs in a folder of the test's, stepped one frame at a time at a fixed frame rate, and a
// player's taps on the on-screen widgets, delivered as the driver's "click" delivers them
// (a hidden or covered widget does not get them).
//
//   scenario::PrefsFolder prefs;                       // empty: a fresh install
//   scenario::GameRun run(prefs, {});                  // the start-up scene, as launched
//   run.RunUntil([&] { return run.Scene() == "Menu"; }, 2);
#pragma once

#include "app/App.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scenario {

// A throw-away preference folder that outlives one run, so that a second launch finds what the
// first one saved.
class PrefsFolder {
public:
    PrefsFolder() {
        char pattern[] = "/tmp/tideway-prefs-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~PrefsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PrefsFolder(const PrefsFolder&) = delete;
    PrefsFolder& operator=(const PrefsFolder&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

class GameRun {
public:
    // `extra` are the game's own options ("--scene", "Menu"; "--level", "1").
    GameRun(const PrefsFolder& prefs, std::vector<std::string> extra, int fps = 30) : fps_(fps) {
        args_ = {TIDEWAY_BINARY, "--headless",           "--fps",       std::to_string(fps),
                 "--data-dir",   TIDEWAY_SOURCE_CONTENT, "--prefs-dir", prefs.dir()};
        args_.insert(args_.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args_) {
            argv.push_back(a.data());
        }
        started_ = app_.Init(static_cast<int>(argv.size()), argv.data()) == -1;
    }
    virtual ~GameRun() { app_.Quit(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return started_; }
    platform::Engine& engine() { return app_.engine(); }
    double time() { return engine().time().time; }
    int fps() const { return fps_; }
    const std::string& Scene() { return engine().ActiveSceneName(); }
    platform::GameObject* Find(const std::string& path) { return engine().world().FindPath(path); }
    bool Active(const std::string& path) {
        platform::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Step();
        }
    }
    // Runs frames until `done` holds or `seconds` of game time have passed; true if it held.
    // A paused game, whose clock stands still, ends the wait after four times as many frames.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double until = time() + seconds;
        const double unscaledUntil = engine().time().unscaledTime + 4 * seconds;
        while (time() < until && engine().time().unscaledTime < unscaledUntil) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    void Seconds(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    // A tap on the widget at `path`, as the driver's "click" gives it; false when it did not
    // reach the widget (hidden, covered, not interactable) or there is no such object.
    bool Click(const std::string& path) {
        platform::GameObject* widget = Find(path);
        return widget && platform::Click(*widget);
    }

    // The clips the game started playing since the last call (the headless host records them).
    std::vector<std::string> TakePlayedClips() {
        std::vector<std::string> clips;
        auto* audio = platform::AudioService::Current();
        auto* recording = audio ? dynamic_cast<platform::RecordingBackend*>(&audio->backend()) : nullptr;
        if (recording) {
            for (const platform::AudioEvent& e : recording->TakeEvents()) {
                if (e.kind == platform::AudioEvent::Kind::Play) {
                    clips.push_back(e.label.clip);
                }
            }
        }
        return clips;
    }

    // --- fingers ------------------------------------------------------------------------------
    void Down(int finger, platform::Vec2 at) {
        engine().input().FeedTouch(finger, platform::TouchPhase::Began, at);
    }
    void Move(int finger, platform::Vec2 to) {
        engine().input().FeedTouch(finger, platform::TouchPhase::Moved, to);
    }
    void Up(int finger, platform::Vec2 at) {
        engine().input().FeedTouch(finger, platform::TouchPhase::Ended, at);
    }
    // A quick tap: down in one frame, up in the next.
    void Tap(platform::Vec2 at, int finger = 9) {
        Down(finger, at);
        Step();
        Up(finger, at);
        Step();
    }
    void Tap(platform::GameObject& widget, int finger = 9) { Tap(Centre(widget), finger); }

    static platform::Vec2 Centre(const platform::GameObject& widget) {
        auto* rect = widget.GetComponent<platform::RectTransform>();
        EXPECT_NE(rect, nullptr) << widget.name() << " is not an interface element";
        return rect ? rect->WorldRect().center() : platform::Vec2{};
    }

    // The active button whose click calls `method` (with `argument`, when given).
    platform::GameObject* ButtonCalling(const std::string& method, const std::string& argument = "") {
        for (auto* button : engine().world().FindObjectsOfType<platform::Button>(false)) {
            for (const auto& h : button->onClick) {
                if (h.method == method && (argument.empty() || h.argument == argument)) {
                    return &button->gameObject();
                }
            }
        }
        return nullptr;
    }

protected:
    // Called after every frame, for runs that keep a record of their own.
    virtual void AfterFrame() {}

    void Step() {
        ASSERT_TRUE(app_.Iterate()) << "the game stopped";
        AfterFrame();
    }

private:
    app::App app_;
    std::vector<std::string> args_;
    int fps_ = 30;
    bool started_ = false;
};

} // namespace scenario
