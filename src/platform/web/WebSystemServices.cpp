#include "platform/web/WebSystemServices.h"

#include "platform/log/Log.h"

#include <emscripten/emscripten.h>

namespace platform {

bool WebSystemServices::OpenURL(const std::string& url) {
    if (!IsSafeHttpsUrl(url)) {
        LogWarning("OpenURL refused " + UrlForLog(url) + ": only https:// addresses are opened");
        return false;
    }
    // A new tab that gets no handle on this one. Browsers allow it for a few seconds after a
    // tap, which is when the game's buttons call this.
    if (!EM_ASM_INT({ return Module.tideway.openLink(UTF8ToString($0)) ? 1 : 0; }, url.c_str())) {
        LogWarning("OpenURL: the page refused " + UrlForLog(url));
        return false;
    }
    LogInfo("OpenURL " + UrlForLog(url));
    return true;
}

void WebSystemServices::Vibrate(int milliseconds) {
    if (milliseconds > 0) {
        EM_ASM(
            {
                if (navigator.vibrate)
                    navigator.vibrate(Math.min($0, 1000));
            },
            milliseconds);
    }
}

std::unique_ptr<SystemServices> CreateSystemServices() {
    return std::make_unique<WebSystemServices>();
}

} // namespace platform
