/*
 * Fills the table of OpenGL functions through SDL, all or nothing.
 */
#include "platform/host/sdl/GlCalls.h"

#include <SDL2/SDL.h>

namespace platform {
namespace {

template <typename F>
bool Find(F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

} // namespace

bool GlCalls::Load() {
    // The chain stops at the first missing function. The table is then reset, because Loaded tests
    // getString alone and would otherwise accept a half-filled table.
    const bool all = Find(getString, "glGetString") && Find(getError, "glGetError") &&
                     Find(getIntegerv, "glGetIntegerv") && Find(viewport, "glViewport") &&
                     Find(pixelStorei, "glPixelStorei") && Find(readPixels, "glReadPixels") &&
                     Find(bindFramebuffer, "glBindFramebuffer") && Find(bindBuffer, "glBindBuffer");
    if (!all) {
        *this = GlCalls{};
    }
    return all;
}

} // namespace platform
