// A GL context for GPU tests: SDL's offscreen video driver (EGL on Mesa, llvmpipe here), a
// hidden window with SDL_WINDOW_OPENGL. Tests skip with the reason when none can be made.
#pragma once

#include <string>

#include <SDL.h>

namespace rendertest {

// Brings up SDL video, a window and a GL context in that order, each step needing the one before.
// The first failure stores its message and returns, leaving the later handles null, and the
// destructor then releases only what exists. Check ok() before making GL calls or calling Swap().
class GlTestContext {
public:
    enum class Api { Gl33Core, Gles30 };

    GlTestContext(int width, int height, Api api = Api::Gl33Core) {
        // Must come before SDL_Init, which reads the variable to choose a driver. The 1 overwrites
        // a value already set.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("SDL_Init(video) with the offscreen driver failed: ") + SDL_GetError();
            return;
        }
        sdl_ = true;
        // SDL keeps these attributes between windows, so values from an earlier context are
        // cleared first. They must all be set before the window is created.
        SDL_GL_ResetAttributes();
        if (api == Api::Gles30) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        }
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("tideway-render-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            error_ = std::string("SDL_CreateWindow(OpenGL, hidden) failed: ") + SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error_ = std::string("SDL_GL_CreateContext(") + (api == Api::Gles30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                     ") failed: " + SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);
    }
    ~GlTestContext() {
        // The context goes before the window it was made for.
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        // SDL_Quit shuts down all SDL subsystems, so the lifetimes of two of these objects must
        // not overlap.
        if (sdl_) {
            SDL_Quit();
        }
    }
    // A copy would release the same handles twice.
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // The context is made last, so a non-null one implies the window and SDL are up.
    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    void Swap() { SDL_GL_SwapWindow(window_); }

private:
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

} // namespace rendertest
