// Under LeakSanitizer, keeps the GL driver libraries loaded to the end of the test process.
// Mesa keeps blocks of its own until the process ends, pointed at from its own globals; when
// SDL unloads the driver after a test's context, those globals go and the blocks look leaked,
// with no module left to name them by. Loaded once more with RTLD_NODELETE, the drivers stay,
// their blocks stay reachable, and a leak reported is a real one.
#if defined(__SANITIZE_ADDRESS__)
#define TIDEWAY_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIDEWAY_LEAK_CHECKED 1
#endif
#endif

#ifdef TIDEWAY_LEAK_CHECKED
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        // What SDL and libglvnd open for a context (desktop GL, GLES, EGL) and what they pull in.
        for (const char* library :
             {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2",
              "libglapi.so.0", "libudev.so.1",
              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"}) {
            dlopen(library, RTLD_LAZY | RTLD_NODELETE); // one that is not installed is not used either
        }
    }
};

const KeepDriversLoaded keepDriversLoaded;

} // namespace
#endif
