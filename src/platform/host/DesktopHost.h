// The desktop window the game runs in: an OpenGL context made current, real input fed into the
// engine's Input, and screenshots. The app drives it one frame at a time — PumpEvents, the
// engine frame, Present — and never hands it a loop, so that a browser can drive the same frame.
// One host at a time: SDL's event queue is global to the process.
#pragma once

#include <memory>
#include <string>

#include "platform/input/Input.h"

namespace platform {

struct DesktopHostOptions {
    std::string title;
    bool fullscreen = false; // desktop fullscreen: the display keeps its mode
    int width = 1280;        // windowed size in screen units; bad values fall back to 1280×720
    int height = 720;
    bool resizable = true;
    // Skips OpenGL 3.3 core and asks for OpenGL ES 3.0 straight away, so that the renderer's ES
    // path can be tried on a desktop.
    bool forceGles = false;
    // Copies every frame before the swap so that Screenshot also works after Present. Costs a
    // read-back per frame; for automation that takes pictures, not for play.
    bool keepLastFrame = false;
};

enum class GlApi { Core33, Es30 };

// What the renderer has to know about the context it draws into.
struct GlContextInfo {
    GlApi api = GlApi::Core33;
    std::string version;  // glGetString(GL_VERSION), e.g. "4.5 (Core Profile) Mesa 22.3.6"
    std::string renderer; // glGetString(GL_RENDERER)
    std::string shadingLanguage;
    // "#version 330 core" or "#version 300 es": the shader header that fits the context.
    const char* ShaderHeader() const { return api == GlApi::Es30 ? "#version 300 es" : "#version 330 core"; }
};

class DesktopHost {
public:
    virtual ~DesktopHost() = default;

    // Opens the window with its context made current. False with `error` set when there is no
    // display, or no OpenGL 3.3 core / ES 3.0 context can be made.
    virtual bool Open(const DesktopHostOptions& options, std::string& error) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // Feeds every event since the last call into `input`, and the drawable size as the screen
    // size. False once the player asked to quit.
    virtual bool PumpEvents(Input& input) = 0;

    // True while the window has lost focus or is minimised: the app stops advancing game time.
    virtual bool Paused() const = 0;

    // Real seconds since the last call (or since Open), at most 0.25.
    virtual double TakeFrameSeconds() = 0;

    // Shows the frame drawn since the last Present.
    virtual void Present() = 0;

    // Writes the frame drawn since the last Present (call it after drawing, before Present) as
    // an upright PNG. After Present only with DesktopHostOptions::keepLastFrame.
    virtual bool Screenshot(const std::string& pngPath, std::string& error) = 0;

    // Input::kNeverSleep keeps the display awake; anything else leaves it to the system.
    // PumpEvents applies Input::SleepTimeout() by itself.
    virtual void SetSleepTimeout(int seconds) = 0;

    // The most drawing-buffer pixels per layout pixel, where the host can choose (a page on a
    // dense phone screen); a desktop window keeps the display's own density.
    virtual void SetPixelRatioCap(float cap) { (void)cap; }

    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    virtual const GlContextInfo& ContextInfo() const = 0;

    // An OpenGL entry point of the current context, for a renderer that loads its functions.
    virtual void* GetGlProcAddress(const char* name) const = 0;
};

// The SDL backend: X11, Wayland, SDL's offscreen driver (SDL_VIDEODRIVER=offscreen).
std::unique_ptr<DesktopHost> CreateDesktopHost();

} // namespace platform
