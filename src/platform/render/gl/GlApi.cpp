/*
 * Defines the storage for the GL function pointers and fills them by name, expanding the one list
 * in GlApi.h once for each job.
 */
#include "platform/render/gl/GlApi.h"

#include <SDL.h>

namespace platform::gl {

// Pointers start out null, so none can be called before LoadFunctions has filled it.
#define TIDEWAY_GL_DEFINE(type, name) type name = nullptr;
TIDEWAY_GL_FUNCTIONS(TIDEWAY_GL_DEFINE)
#undef TIDEWAY_GL_DEFINE

bool LoadFunctions(std::string& missing, void* (*getProcAddress)(const char*, void*), void* user) {
    missing.clear();
    // `user` goes only to the host's own loader; the SDL lookup has no use for it.
    auto get = [&](const char* n) { return getProcAddress ? getProcAddress(n, user) : SDL_GL_GetProcAddress(n); };
// A failed lookup does not stop the run, so `missing` ends up with every absent name in list
// order, such as "glEnable, glClear". Pointers that were found stay set even when the result is
// false.
#define TIDEWAY_GL_LOAD(type, name)                                                                       \
    name = reinterpret_cast<type>(get(#name));                                                            \
    if (!name) {                                                                                          \
        missing += (missing.empty() ? "" : ", ") + std::string(#name);                                    \
    }
    TIDEWAY_GL_FUNCTIONS(TIDEWAY_GL_LOAD)
#undef TIDEWAY_GL_LOAD
    return missing.empty();
}

} // namespace platform::gl
