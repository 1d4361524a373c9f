// Automation over JSON lines: one request per line in, one answer per line out. Tests,
// scripts and tools drive a headless engine through it; docs/driver.md has the protocol.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/reflect/Json.h"

namespace platform {
class RecordingBackend;
}

namespace app {

class Driver {
public:
    // What the host lends the driver; any of them may be empty.
    struct Hooks {
        std::function<void()> runFrame; // one whole frame of the host; default: engine.Frame
        std::function<bool(const std::string& path, std::string& error)> screenshot;
        platform::RecordingBackend* sounds = nullptr; // the headless audio record
    };

    Driver(platform::Engine& engine, double frameSeconds) : engine_(engine), frameSeconds_(frameSeconds) {}
    Driver(platform::Engine& engine, Hooks hooks) : engine_(engine), hooks_(std::move(hooks)) {}

    // Answers one request line; never throws, whatever the line holds.
    std::string HandleLine(const std::string& line);
    platform::Json Handle(const platform::Json& request);
    bool QuitRequested() const { return quit_; }

private:
    platform::Json Load(const platform::Json& r);
    platform::Json Advance(const platform::Json& r);
    platform::Json List(const platform::Json& r);
    platform::Json Find(const platform::Json& r);
    platform::Json GetOrSet(const platform::Json& r, bool set);
    platform::Json Call(const platform::Json& r);
    platform::Json Touch(const platform::Json& r);
    platform::Json Axis(const platform::Json& r);
    platform::Json TimeScale(const platform::Json& r);
    platform::Json Prefs(const platform::Json& r);
    platform::Json Log();
    platform::Json System();
    platform::Json Sounds();
    platform::Json Click(const platform::Json& r);
    platform::Json Types();
    platform::Json Stats();
    platform::Json Screenshot(const platform::Json& r);
    void RunFrames(long frames);

    platform::Engine& engine_;
    double frameSeconds_ = 1.0 / 60;
    Hooks hooks_;
    bool quit_ = false;
    long lastRunFrames_ = 0;      // of the last request that ran frames, for "stats"
    double lastRunSeconds_ = 0;
};

} // namespace app
