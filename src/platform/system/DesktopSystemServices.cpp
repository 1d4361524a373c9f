// The desktop backend: web pages open in the user's browser through xdg-open.
#include "platform/log/Log.h"
#include "platform/system/SystemServices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {
namespace {

// Owns the spawn attributes so that every early return releases them.
class SpawnSetup {
public:
    SpawnSetup() {
        okAttributes_ = posix_spawnattr_init(&attributes_) == 0;
        okActions_ = posix_spawn_file_actions_init(&actions_) == 0;
    }
    ~SpawnSetup() {
        if (okAttributes_) {
            posix_spawnattr_destroy(&attributes_);
        }
        if (okActions_) {
            posix_spawn_file_actions_destroy(&actions_);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The launcher gets a clean signal state (the game may block or ignore signals such as
    // SIGPIPE) and no terminal input to read from.
    bool Prepare() {
        if (!okAttributes_ || !okActions_) {
            return false;
        }
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGCHLD);
        return posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
               posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0;
    }

    const posix_spawnattr_t* Attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
    bool okAttributes_ = false;
    bool okActions_ = false;
};

} // namespace

DesktopSystemServices::~DesktopSystemServices() {
    // Launchers still running are left alone; once the game exits they are reparented and reaped.
    ReapFinished();
}

void DesktopSystemServices::ReapFinished() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        const pid_t result = waitpid(static_cast<pid_t>(children_[i]), &status, WNOHANG);
        // ECHILD: someone else reaped it (or SIGCHLD is ignored); either way it is gone.
        const bool gone = result == static_cast<pid_t>(children_[i]) || (result < 0 && errno != EINTR);
        if (gone) {
            children_[i] = children_.back();
            children_.pop_back();
        } else {
            ++i;
        }
    }
}

bool DesktopSystemServices::OpenURL(const std::string& url) {
    ReapFinished();
    if (!IsSafeHttpsUrl(url)) {
        LogWarning("OpenURL refused " + UrlForLog(url) + ": only https:// addresses are opened");
        return false;
    }

    SpawnSetup setup;
    if (!setup.Prepare()) {
        LogError("OpenURL: could not prepare to start xdg-open for " + UrlForLog(url));
        return false;
    }
    // posix_spawnp takes non-const strings for historical reasons; it does not write to them.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, "xdg-open", setup.Actions(), setup.Attributes(), argv, environ);
    if (error != 0) {
        LogError("OpenURL: could not start xdg-open for " + UrlForLog(url) + ": " + std::strerror(error));
        return false;
    }
    children_.push_back(static_cast<int>(child));
    LogInfo("OpenURL " + UrlForLog(url));
    return true;
}

std::unique_ptr<SystemServices> CreateSystemServices() {
    return std::make_unique<DesktopSystemServices>();
}

} // namespace platform
