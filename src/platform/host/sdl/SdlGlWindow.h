// The window and its OpenGL context: OpenGL 3.3 core where the system has it, OpenGL ES 3.0
// otherwise (some drivers, SDL's offscreen driver on EGL-only systems). A failed attempt throws
// its window away, because on EGL the window's surface is made for one API.
#pragma once

#include <SDL2/SDL.h>
#include <string>

#include "platform/host/DesktopHost.h"
#include "platform/host/sdl/GlCalls.h"

namespace platform {

struct SdlGlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlContextInfo info;
    GlCalls gl;
};

// Needs SDL's video initialised. On success the context is current; on failure `error` says
// what each attempt ran into and nothing is left open.
bool CreateSdlGlWindow(const DesktopHostOptions& options, SdlGlWindow& out, std::string& error);
void DestroySdlGlWindow(SdlGlWindow& window);

} // namespace platform
