/*
 * Runs the game window on SDL: it opens a window with a GL context, turns SDL events into engine
 * input, measures frame time, swaps buffers and reads frames back for screenshots. Open must
 * succeed first, and Close undoes even a partly finished Open. In each frame PumpEvents clears the
 * presented flag and Present sets it, which tells Screenshot whether to read the live framebuffer
 * or the copy kept before the swap. The drawable size links the parts: viewport, pointer mapping,
 * screen size and read-back all use it.
 */
#include "platform/host/sdl/SdlDesktopHost.h"

#include "platform/host/Screenshot.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <string>
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace platform {
namespace {

// In seconds. After a 3 second stall the game sees 0.25 and the rest is dropped, not caught up
// later.
constexpr double kLongestFrame = 0.25;

std::string NoDisplayError(const std::string& detail) {
    return "the game window needs a display, and there is none (" + detail +
           "). Run it with --headless, or set DISPLAY or WAYLAND_DISPLAY; for screenshots without X, set "
           "SDL_VIDEODRIVER=offscreen.";
}

// SDL falls back to its offscreen driver when it finds no display: a window nobody sees is fine
// when asked for (screenshots, tests) and a silent failure otherwise.
bool OffscreenRequested() {
    // The hint may be a comma-separated list of drivers, so each entry is compared whole and in
    // lower case. "x11,Offscreen" gives the entries "x11" and "offscreen", and the second one
    // matches.
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string requested = hint != nullptr ? hint : "";
    std::transform(requested.begin(), requested.end(), requested.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t start = 0;
    while (start <= requested.size()) {
        // For the last entry find returns npos, which min turns into the string's length; start
        // then moves past the end and the loop stops.
        const size_t end = std::min(requested.find(',', start), requested.size());
        if (requested.compare(start, end - start, "offscreen") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::unique_ptr<DesktopHost> CreateDesktopHost() {
    return std::make_unique<SdlDesktopHost>();
}

bool SdlDesktopHost::Open(const DesktopHostOptions& options, std::string& error) {
    if (IsOpen()) {
        error = "the window is already open";
        return false;
    }
    options_ = options;
    // Tells SDL that the program brings its own main; on platforms where SDL expects to wrap main,
    // initialisation would fail without this.
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = NoDisplayError(std::string("SDL: ") + SDL_GetError());
        return false;
    }
    // Records what was started, so that Close shuts down exactly these subsystems, even after a
    // failure further on.
    initialised_ |= SDL_INIT_VIDEO;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Copied into a string, because the name is still needed for messages while SDL's pointer
    // belongs to the video subsystem.
    const std::string driverName = driver != nullptr ? driver : "";
    // The dummy driver is refused even when asked for, since it cannot draw; offscreen passes only
    // on request.
    if (driverName == "dummy" || (driverName == "offscreen" && !OffscreenRequested())) {
        error = NoDisplayError("SDL found only its " + driverName + " video driver");
        Close();
        return false;
    }
    std::string why;
    if (!CreateSdlGlWindow(options, window_, why)) {
        error = "could not open the game window on SDL's " + driverName + " video driver: " + why;
        Close();
        return false;
    }
    // Without vsync the game still runs, so this is logged and not treated as a failure.
    if (SDL_GL_SetSwapInterval(1) != 0) {
        LogInfo(std::string("DesktopHost: no vsync: ") + SDL_GetError());
    }
    UpdateDrawableSize();
    OpenInputDevices();
    focused_ = true;
    minimized_ = false;
    background_ = false;
    presented_ = false;
    // A value no real timeout is expected to have, so the first PumpEvents sees a difference and
    // applies the setting from Input.
    appliedSleepTimeout_ = INT_MIN;
    // Taken near the end of Open so that the time spent creating the window and opening devices
    // does not count towards the first frame.
    lastCounter_ = SDL_GetPerformanceCounter();
    LogInfo("DesktopHost: " + std::to_string(drawableWidth_) + "x" + std::to_string(drawableHeight_) +
            " pixels on SDL's " + driverName + " video driver");
    return true;
}

void SdlDesktopHost::OpenInputDevices() {
    // Controllers announce themselves, those already plugged in included, as events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        initialised_ |= SDL_INIT_GAMECONTROLLER;
    } else {
        LogWarning(std::string("DesktopHost: no game controllers: ") + SDL_GetError());
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        return; // desktops rarely have sensors; nothing to say
    }
    initialised_ |= SDL_INIT_SENSOR;
    // Stops at the first accelerometer that opens; if one fails to open the pointer stays null and
    // the search goes on.
    for (int i = 0; i < SDL_NumSensors() && accelerometer_ == nullptr; ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accelerometer_ = SDL_SensorOpen(i);
        }
    }
}

// Devices and the window go before the subsystems they depend on, and video goes last. The
// initialised bits limit the shutdown to what Open started, which makes this usable from Open's
// own failure paths.
void SdlDesktopHost::Close() {
    gamepads_.CloseAll();
    pointerKeys_.Forget();
    if (accelerometer_ != nullptr) {
        SDL_SensorClose(accelerometer_);
        accelerometer_ = nullptr;
    }
    DestroySdlGlWindow(window_);
    keptFrame_.clear();
    keptWidth_ = keptHeight_ = 0;
    drawableWidth_ = drawableHeight_ = 0;
    for (Uint32 subsystem : {SDL_INIT_SENSOR, SDL_INIT_GAMECONTROLLER, SDL_INIT_VIDEO}) {
        if ((initialised_ & subsystem) != 0) {
            SDL_QuitSubSystem(subsystem);
        }
    }
    initialised_ = 0;
}

bool SdlDesktopHost::PumpEvents(Input& input) {
    if (!IsOpen()) {
        LogError("DesktopHost::PumpEvents: the window is not open");
        return false;
    }
    // A quit request does not cut the loop short: the remaining events are still handled and the
    // input is completed before false is returned.
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window, input);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            // Also done for both background events, since releases may never arrive once the app
            // is out of view.
            LoseFocus(input);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        default:
            // Pointer and keyboard get each event first; the gamepads see only what those did not
            // take.
            if (!pointerKeys_.Handle(event, input)) {
                gamepads_.Handle(event, input);
            }
            break;
        }
    }
#ifdef __EMSCRIPTEN__
    // A page can change its layout or its pixel ratio without SDL hearing of it, and the cap
    // follows the quality setting.
    int fitWidth = 0;
    int fitHeight = 0;
    // Either a reported change or a size that differs from the stored one leads to a full update,
    // so pointer mapping and viewport never keep the old size.
    if (FitCanvasToPage(pixelRatioCap_, fitWidth, fitHeight) || fitWidth != drawableWidth_ ||
        fitHeight != drawableHeight_) {
        UpdateDrawableSize();
    }
    // Comes after the size check because it needs the current drawable width.
    input.SetSafeArea(PageSafeArea(drawableWidth_));
    if (Vec3 gravity; PageTilt(gravity)) {
        input.FeedAcceleration(gravity);
    }
#endif
    // Done once the queue is empty, so the axes reflect all the events of this call.
    gamepads_.ApplyAxes(input);
    input.SetScreenSize(drawableWidth_, drawableHeight_);
    // Compared with the last applied value so that SDL is called on a change and not in every
    // frame.
    if (input.SleepTimeout() != appliedSleepTimeout_) {
        SetSleepTimeout(input.SleepTimeout());
    }
    presented_ = false;
    return !quit;
}

void SdlDesktopHost::HandleWindowEvent(const SDL_WindowEvent& event, Input& input) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: // another pixel density, same size in screen units
        UpdateDrawableSize();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        LoseFocus(input);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: // a page in a background tab, or a phone's screen turned off
        minimized_ = true;
        LoseFocus(input);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        minimized_ = false;
        break;
    default:
        break;
    }
}

// Whatever was held when focus went will never see its release: keys, buttons and fingers
// would otherwise stay down until pressed again.
void SdlDesktopHost::LoseFocus(Input& input) {
    input.ReleaseAll();
    pointerKeys_.Forget();
    gamepads_.Release();
}

// Window size is in screen units and drawable size in pixels, and they can differ, such as
// 1280x720 against 2560x1440. Pointer mapping needs both. The viewport call needs the window's
// context to be current.
void SdlDesktopHost::UpdateDrawableSize() {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.window, &windowWidth, &windowHeight);
#ifdef __EMSCRIPTEN__
    FitCanvasToPage(pixelRatioCap_, drawableWidth_, drawableHeight_);
#else
    SDL_GL_GetDrawableSize(window_.window, &drawableWidth_, &drawableHeight_);
#endif
    pointerKeys_.SetGeometry(windowWidth, windowHeight, drawableWidth_, drawableHeight_);
    window_.gl.viewport(0, 0, drawableWidth_, drawableHeight_);
}

double SdlDesktopHost::TakeFrameSeconds() {
    if (!IsOpen()) {
        return 0;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return std::clamp(seconds, 0.0, kLongestFrame);
}

void SdlDesktopHost::Present() {
    if (!IsOpen()) {
        LogError("DesktopHost::Present: the window is not open");
        return;
    }
    if (options_.keepLastFrame) {
        std::string error;
        // Must happen before the swap, after which the back buffer's contents are undefined.
        if (ReadFrame(keptFrame_, error)) {
            // The size is stored with the pixels, because the window may be resized before
            // Screenshot uses them.
            keptWidth_ = drawableWidth_;
            keptHeight_ = drawableHeight_;
        } else {
            // A failed read drops the older copy too, so Screenshot reports an error and does not
            // save a stale or blank picture.
            keptFrame_.clear();
            LogWarning("DesktopHost::Present: " + error);
        }
    }
    SDL_GL_SwapWindow(window_.window);
    presented_ = true;
}

bool SdlDesktopHost::Screenshot(const std::string& pngPath, std::string& error) {
    if (!IsOpen()) {
        error = "screenshot: the window is not open";
        return false;
    }
    if (!presented_) {
        std::vector<uint8_t> rgba;
        return ReadFrame(rgba, error) &&
               WritePngFromBottomUpRgba(pngPath, drawableWidth_, drawableHeight_, rgba, error);
    }
    if (keptFrame_.empty()) {
        error = "screenshot: the frame was already presented and its pixels are gone; take the screenshot "
                "between drawing and Present, or open the window with keepLastFrame";
        return false;
    }
    return WritePngFromBottomUpRgba(pngPath, keptWidth_, keptHeight_, keptFrame_, error);
}

// Reads the window's own framebuffer whatever the renderer left bound, and puts its state back.
bool SdlDesktopHost::ReadFrame(std::vector<uint8_t>& rgba, std::string& error) {
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        error = "screenshot: the window has no pixels";
        return false;
    }
    const GlCalls& gl = window_.gl;
    // Errors the renderer left would be taken for the read-back's. Bounded: a lost context may
    // report its loss for ever.
    for (int i = 0; i < 16 && gl.getError() != GL_NO_ERROR; ++i) {
    }
    // Current bindings and pack settings are saved here and restored below, so a screenshot does
    // not disturb the renderer's own later reads.
    GLint readFramebuffer = 0;
    GLint packBuffer = 0;
    GLint alignment = 4;
    GLint rowLength = 0;
    GLint skipPixels = 0;
    GLint skipRows = 0;
    gl.getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    gl.getIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    gl.getIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl.getIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    gl.getIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    gl.getIntegerv(GL_PACK_SKIP_ROWS, &skipRows);

    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer
    // and not write to our memory.
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Each row is width times 4 bytes, already a multiple of 4, so this alignment adds no padding:
    // 5 pixels make 20 bytes.
    gl.pixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.pixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.pixelStorei(GL_PACK_SKIP_PIXELS, 0);
    gl.pixelStorei(GL_PACK_SKIP_ROWS, 0);
    rgba.assign(static_cast<size_t>(drawableWidth_) * static_cast<size_t>(drawableHeight_) * 4, 0);
    gl.readPixels(0, 0, drawableWidth_, drawableHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Fetched before the state is restored, so an error from the restoring calls is not blamed on
    // the read.
    const GLenum failure = gl.getError();

    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    gl.pixelStorei(GL_PACK_ALIGNMENT, alignment);
    gl.pixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    gl.pixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    gl.pixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    // Tested only after the restore, so the renderer gets its state back on failure as well.
    if (failure != GL_NO_ERROR) {
        error = "screenshot: glReadPixels failed with GL error " + std::to_string(failure);
        return false;
    }
    return true;
}

void SdlDesktopHost::SetSleepTimeout(int seconds) {
    // Recorded even while the window is closed, but Open resets the record and the next PumpEvents
    // then applies the value from Input.
    appliedSleepTimeout_ = seconds;
    if (!IsOpen()) {
        return;
    }
    // A desktop has one screen saver setting for everyone: the game can only keep the display
    // awake or leave it to the system.
    if (seconds == Input::kNeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void* SdlDesktopHost::GetGlProcAddress(const char* name) const {
    // Entry points belong to a context, so there is nothing to look up before Open or after Close.
    if (!IsOpen() || name == nullptr) {
        return nullptr;
    }
    return SDL_GL_GetProcAddress(name);
}

} // namespace platform
