// The desktop host on SDL2; see DesktopHost.h for how the app drives it.
#pragma once

#include <SDL2/SDL.h>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/host/DesktopHost.h"
#include "platform/host/sdl/SdlGamepads.h"
#include "platform/host/sdl/SdlGlWindow.h"
#include "platform/host/sdl/SdlPointerKeys.h"

namespace platform {

// Holds one SDL window with its GL context, the translators for pointer, key and gamepad events,
// and a sensor handle. Pause state and drawable size are answered from stored fields, not by
// asking SDL on each query. Copying is deleted because the raw handles need a single owner; a copy
// would close them a second time.
class SdlDesktopHost : public DesktopHost {
public:
    SdlDesktopHost() = default;
    SdlDesktopHost(const SdlDesktopHost&) = delete;
    SdlDesktopHost& operator=(const SdlDesktopHost&) = delete;
    // Inside a destructor the virtual call resolves to this class's Close, so an override in a
    // further derived class would not run.
    ~SdlDesktopHost() override { Close(); }

    bool Open(const DesktopHostOptions& options, std::string& error) override;
    // DestroySdlGlWindow resets the whole struct, which turns this false again.
    bool IsOpen() const override { return window_.window != nullptr; }
    void Close() override;
    bool PumpEvents(Input& input) override;
    // One flag is enough to pause: a window that has focus but is still minimized stays paused.
    bool Paused() const override { return !focused_ || minimized_ || background_; }
    double TakeFrameSeconds() override;
    void Present() override;
    bool Screenshot(const std::string& pngPath, std::string& error) override;
    void SetSleepTimeout(int seconds) override;
    // Only stores the cap; the cached drawable size does not change during this call.
    void SetPixelRatioCap(float cap) override { pixelRatioCap_ = cap; }
    int DrawableWidth() const override { return drawableWidth_; }
    int DrawableHeight() const override { return drawableHeight_; }
    const GlContextInfo& ContextInfo() const override { return window_.info; }
    void* GetGlProcAddress(const char* name) const override;

private:
    void OpenInputDevices();
    void HandleWindowEvent(const SDL_WindowEvent& event, Input& input);
    void LoseFocus(Input& input);
    void UpdateDrawableSize();
    bool ReadFrame(std::vector<uint8_t>& rgba, std::string& error);

    DesktopHostOptions options_;
    SdlGlWindow window_;
    SdlPointerKeys pointerKeys_;
    SdlGamepads gamepads_;
    SDL_Sensor* accelerometer_ = nullptr;
    Uint32 initialised_ = 0; // SDL subsystems this host started and must stop
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    bool focused_ = true;
    bool minimized_ = false;
    bool background_ = false;
    bool presented_ = false; // Present ran since the frame began: the back buffer is undefined
    std::vector<uint8_t> keptFrame_;
    int keptWidth_ = 0;
    int keptHeight_ = 0;
    Uint64 lastCounter_ = 0;
    int appliedSleepTimeout_ = INT_MIN;
    float pixelRatioCap_ = 2;
};

} // namespace platform
