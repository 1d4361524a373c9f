// Opening the desktop host in tests: always on SDL's offscreen driver, so that the tests run the
// same with or without a display; tests skip when this machine cannot make a context there.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host/DesktopHost.h"

namespace hosttest {

// Sets (or, with nullptr, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline platform::DesktopHostOptions SmallWindow() {
    platform::DesktopHostOptions options;
    options.title = "host test";
    options.width = 320;
    options.height = 240;
    return options;
}

} // namespace hosttest
