// The game as a host runs it: Init once, Iterate once per frame until it returns false,
// then Quit. Written as frame functions rather than a loop so that a browser can drive it.
// Two hosts: the desktop window (SDL, GL, OpenAL) and headless (no window, no sound device,
// a fixed frame time), each with or without the automation driver.
#pragma once

#include "app/Driver.h"
#include "app/Options.h"
#include "app/StartClock.h"
#include "platform/ads/AdMediation.h"
#include "platform/audio/AudioService.h"
#include "platform/engine/Engine.h"
#include "platform/host/DesktopHost.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/RenderService.h"
#include "platform/ui/UiService.h"

#include <memory>
#include <string>

namespace platform {
class RecordingBackend;
}

namespace app {

class App {
public:
    ~App();
    // Returns -1 to go on, or the process exit code.
    int Init(int argc, char** argv);
    bool Iterate();
    int Quit();

    platform::Engine& engine() { return *engine_; }

    // Registers the captain's clips from the voice folder; a page calls it once they are fetched.
    int RegisterVoices();
    // One request of the driver's protocol (docs/driver.md) from a script that shares the
    // process, such as the page's; the game's own loop goes on beside it.
    std::string AnswerRequest(const std::string& line);

private:
    // Sets the level number as level selection would; returns the level's scene name.
    static std::string StartLevel(int number);
    // Puts a frame-time read-out on screen that stays through every scene change.
    void ShowFrameTime();
    std::unique_ptr<platform::PrefStore> MakePrefStore() const;
    float PixelRatioCap();
    void ApplyQualityOnSceneStart();
    std::unique_ptr<Driver> MakeDriver();
    bool OpenDesktop();
    bool LoadAssets(const std::string& executablePath, StartClock& clock);
    // One frame of the host: events, the engine frame, drawing, presenting.
    void RunFrame();
    bool IterateFrames();
    bool IterateDriver();
    bool TakeScreenshot(const std::string& path, std::string& error);

    Options options_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::DesktopHost> host_;
    std::unique_ptr<platform::RenderService> renderer_;
    std::unique_ptr<platform::AudioService> audio_;
    std::unique_ptr<platform::UiService> ui_;
    std::unique_ptr<platform::PhysicsService> physics_;
    std::unique_ptr<platform::ads::AdMediation> ads_;
    platform::RecordingBackend* recording_ = nullptr;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<Driver> bridge_;
    std::string voiceDirectory_;
    double frameSeconds_ = 1.0 / 60;
    long framesLeft_ = -1;
    bool quit_ = false;
    int exitCode_ = 0;
    std::string qualityScene_; // the scene the renderer's quality settings were last picked for
    bool qualityApplied_ = false;
};

// Registers every component class of the engine and every behaviour of the game; safe to
// call more than once.
void RegisterGameBehaviours();

} // namespace app
