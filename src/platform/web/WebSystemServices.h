// The browser backend of the system services: pages open in a new tab, and quitting ends the
// game's main loop and lets the page offer a fresh start (a page cannot close its own tab).
#pragma once

#include "platform/system/SystemServices.h"

namespace platform {

class WebSystemServices final : public SystemServices {
public:
    bool OpenURL(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    RuntimePlatform Platform() const override { return RuntimePlatform::Web; }
    void Vibrate(int milliseconds) override;

private:
    bool quit_ = false;
};

} // namespace platform
