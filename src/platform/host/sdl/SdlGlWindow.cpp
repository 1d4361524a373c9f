/*
 * Opens a window with an OpenGL context by trying a list of API choices in order and keeping the
 * first that passes every check. An attempt sets the context attributes, creates window and
 * context, loads the entry points and compares the reported version; a failing step destroys what
 * was made and gives a reason. The collected reasons end up in a fallback warning if a later
 * attempt works, or in the caller's error if none does.
 */
#include "platform/host/sdl/SdlGlWindow.h"

#include <cstdio>
#include <vector>

#include "platform/log/Log.h"

namespace platform {
namespace {

// One API with the lowest version to accept: it is requested from SDL, then checked against what
// the driver reports.
struct Attempt {
    GlApi api;
    int major;
    int minor;
    const char* name;
};

constexpr Attempt kCore{GlApi::Core33, 3, 3, "OpenGL 3.3 core"};
constexpr Attempt kEs{GlApi::Es30, 3, 0, "OpenGL ES 3.0"};

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr int kLargestSide = 16384;

void SetAttributes(const Attempt& attempt) {
    // SDL keeps these attributes between windows and reads them during creation, so they are set
    // before it. The reset drops what the previous attempt left, such as the forward-compatible
    // flag, which the ES branch does not clear itself.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        attempt.api == GlApi::Es30 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.minor);
    if (attempt.api == GlApi::Core33) {
        // macOS hands out core contexts only when asked for forward compatibility.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No multisampled window (in a browser: antialias off). The renderer multisamples its own
    // scene target when the quality asks for it, so the low quality does not pay for samples
    // and a quality change needs no new window; the interface is drawn on top at full rate.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

std::string Text(const GlCalls& gl, GLenum name) {
    // glGetString returns null on an error, and a std::string must not be built from null.
    const GLubyte* text = gl.getString(name);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Drivers may hand out a lower version than asked for without failing; the renderer's shaders
// need the one asked for.
bool VersionAtLeast(const std::string& version, const Attempt& attempt) {
    int major = 0;
    int minor = 0;
    // ES version strings begin with "OpenGL ES", desktop ones with the number, so an ES string
    // does not parse under the desktop format and is rejected.
    const char* format = attempt.api == GlApi::Es30 ? "OpenGL ES %d.%d" : "%d.%d";
    if (std::sscanf(version.c_str(), format, &major, &minor) != 2) {
        return false;
    }
    // For 3.3, a reported 4.1 passes on its major number alone, while 3.2 fails on the minor.
    return major > attempt.major || (major == attempt.major && minor >= attempt.minor);
}

void ClampSize(const DesktopHostOptions& options, int& width, int& height) {
    width = options.width;
    height = options.height;
    // One bad side replaces both: 1920x0 opens as 1280x720. A side of exactly 16384 still passes.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        LogWarning("DesktopHost: window size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is unusable; opening " + std::to_string(kDefaultWidth) + "x" + std::to_string(kDefaultHeight));
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
}

bool TryAttempt(const DesktopHostOptions& options, const Attempt& attempt, SdlGlWindow& out, std::string& why) {
    SetAttributes(attempt);
#ifdef __EMSCRIPTEN__
    // In a page the host sizes the canvas's pixels itself (WebCanvas), with a cap SDL lacks.
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int width = 0;
    int height = 0;
    ClampSize(options, width, height);
    // Built in a local so that `out` stays untouched until every check has passed. SdlGlWindow has
    // no destructor that closes its handles, so each failure after the window exists must destroy
    // it explicitly.
    SdlGlWindow made;
    made.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
    if (made.window == nullptr) {
        why = std::string("no window: ") + SDL_GetError();
        return false;
    }
    // Creating the context also makes it current, which the loading and string queries below
    // depend on.
    made.context = SDL_GL_CreateContext(made.window);
    if (made.context == nullptr) {
        // The text is copied before the destroy, whose own SDL calls could replace the error.
        why = std::string("no context: ") + SDL_GetError();
        DestroySdlGlWindow(made);
        return false;
    }
    if (!made.gl.Load()) {
        why = "the context lacks basic OpenGL entry points";
        DestroySdlGlWindow(made);
        return false;
    }
    made.info.api = attempt.api;
    made.info.version = Text(made.gl, GL_VERSION);
    made.info.renderer = Text(made.gl, GL_RENDERER);
    made.info.shadingLanguage = Text(made.gl, GL_SHADING_LANGUAGE_VERSION);
    if (!VersionAtLeast(made.info.version, attempt)) {
        why = "the context reports version \"" + made.info.version + "\"";
        DestroySdlGlWindow(made);
        return false;
    }
    // The handles now belong to `out`; `made` goes out of scope without closing them.
    out = made;
    return true;
}

} // namespace

bool CreateSdlGlWindow(const DesktopHostOptions& options, SdlGlWindow& out, std::string& error) {
    // The order is the preference; forceGles leaves ES as the only attempt.
    std::vector<Attempt> attempts;
    if (!options.forceGles) {
        attempts.push_back(kCore);
    }
    attempts.push_back(kEs);

    std::string failures;
    for (const Attempt& attempt : attempts) {
        std::string why;
        if (TryAttempt(options, attempt, out, why)) {
            if (!failures.empty()) {
                LogWarning("DesktopHost: " + failures + "; falling back");
            }
            LogInfo(std::string("DesktopHost: ") + attempt.name + " context: " + out.info.version + " on " +
                    out.info.renderer + ", GLSL " + out.info.shadingLanguage);
            return true;
        }
        // Two failures read like "OpenGL 3.3 core: no context: ...; OpenGL ES 3.0: no window:
        // ...".
        failures += (failures.empty() ? "" : "; ") + std::string(attempt.name) + ": " + why;
    }
    error = "no OpenGL context (" + failures + ")";
    return false;
}

void DestroySdlGlWindow(SdlGlWindow& window) {
    if (window.context != nullptr) {
        // The context is unbound and deleted while its window still exists.
        SDL_GL_MakeCurrent(window.window, nullptr);
        SDL_GL_DeleteContext(window.context);
    }
    if (window.window != nullptr) {
        SDL_DestroyWindow(window.window);
    }
    // Clearing the handles makes a second call do nothing to SDL.
    window = SdlGlWindow{};
}

} // namespace platform
