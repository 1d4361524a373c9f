// The few OpenGL calls the host makes itself (context checks, viewport, read-back), looked up
// through SDL in the current context, so that the host works the same on a core context, an ES
// context and whatever way the renderer chooses to load its own functions.
#pragma once

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace platform {

struct GlCalls {
    PFNGLGETSTRINGPROC getString = nullptr;
    PFNGLGETERRORPROC getError = nullptr;
    PFNGLGETINTEGERVPROC getIntegerv = nullptr;
    PFNGLVIEWPORTPROC viewport = nullptr;
    PFNGLPIXELSTOREIPROC pixelStorei = nullptr;
    PFNGLREADPIXELSPROC readPixels = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;

    // Needs a current context; false if an entry point is missing.
    bool Load();
    bool Loaded() const { return getString != nullptr; }
};

} // namespace platform
