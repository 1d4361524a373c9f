// What the game asks of the operating system: open a web page, quit, say which platform runs.
// Desktop carries these out; the headless host records them for the driver and the tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class RuntimePlatform { Desktop, Headless, Web, Android, IPhone };

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Only https:// addresses are opened; anything else (another scheme, an address that
    // starts with "-", control characters or spaces) is refused and logged. True when opened.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    virtual RuntimePlatform Platform() const = 0;
    // A short buzz of the device, where it has a motor and lets pages use it; nothing elsewhere.
    virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

// The services of the machine the game runs on: the desktop's, or the browser's in a web build.
std::unique_ptr<SystemServices> CreateSystemServices();

// The check every backend applies before opening an address.
bool IsSafeHttpsUrl(const std::string& url);
const char* PlatformName(RuntimePlatform platform);
// An address as it may be written to the log: quoted, control bytes escaped, long ones cut,
// so that a hostile address cannot forge log lines.
std::string UrlForLog(const std::string& url);

// Records instead of acting, for headless runs.
class RecordingSystemServices final : public SystemServices {
public:
    bool OpenURL(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    RuntimePlatform Platform() const override { return RuntimePlatform::Headless; }
    void Vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
    const std::vector<std::string>& OpenedUrls() const { return opened_; }
    const std::vector<int>& Vibrations() const { return vibrations_; }
    const std::vector<std::string>& RefusedUrls() const { return refused_; }

private:
    std::vector<std::string> opened_, refused_;
    std::vector<int> vibrations_;
    bool quit_ = false;
};

// Opens addresses with xdg-open, spawned with an argument vector (never a shell).
class DesktopSystemServices final : public SystemServices {
public:
    ~DesktopSystemServices() override;
    bool OpenURL(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    RuntimePlatform Platform() const override { return RuntimePlatform::Desktop; }

private:
    // Collects xdg-open processes that have exited, without waiting for the others.
    void ReapFinished();

    std::vector<int> children_; // process ids not yet reaped
    bool quit_ = false;
};

} // namespace platform
