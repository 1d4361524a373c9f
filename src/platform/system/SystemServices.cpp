// The address check shared by every backend, platform names, and the recording backend
// that headless runs use instead of touching the operating system.
#include "platform/system/SystemServices.h"

#include "platform/log/Log.h"

#include <cstdio>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kScheme = "https://";
constexpr size_t kMaxLoggedUrlBytes = 200;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Characters that a browser or a desktop launcher may drop or render invisibly, letting an
// address look like something it is not: controls, every kind of space, bidirectional
// overrides and zero-width marks.
bool IsRefusedCodePoint(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) {
        return true;
    }
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

// Decodes one UTF-8 sequence at `i`; false for malformed, overlong or surrogate encodings.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    if (i + length > text.size()) {
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    out = value;
    i += length;
    return true;
}

bool HasOnlyVisibleCharacters(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (!DecodeUtf8(text, i, c) || IsRefusedCodePoint(c)) {
            return false;
        }
    }
    return true;
}

bool HasHost(std::string_view afterScheme) {
    std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        return close != std::string_view::npos && close > 1;
    }
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

} // namespace

bool IsSafeHttpsUrl(const std::string& url) {
    // The address ends up as a program argument: one that starts with "-" would be read as
    // an option, whatever the scheme check says.
    if (url.empty() || url.front() == '-') {
        return false;
    }
    if (!StartsWithIgnoringCase(url, kScheme)) {
        return false;
    }
    if (!HasOnlyVisibleCharacters(url)) {
        return false;
    }
    return HasHost(std::string_view(url).substr(kScheme.size()));
}

const char* PlatformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Desktop:
        return "Desktop";
    case RuntimePlatform::Headless:
        return "Headless";
    case RuntimePlatform::Web:
        return "Web";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhone:
        return "IPhone";
    }
    return "Unknown";
}

std::string UrlForLog(const std::string& url) {
    std::string out = "\"";
    const size_t shown = url.size() < kMaxLoggedUrlBytes ? url.size() : kMaxLoggedUrlBytes;
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (shown < url.size()) {
        out += " (" + std::to_string(url.size() - shown) + " more bytes)";
    }
    return out;
}

bool RecordingSystemServices::OpenURL(const std::string& url) {
    if (!IsSafeHttpsUrl(url)) {
        LogWarning("OpenURL refused " + UrlForLog(url) + ": only https:// addresses are opened");
        refused_.push_back(url);
        return false;
    }
    LogInfo("OpenURL (recorded) " + UrlForLog(url));
    opened_.push_back(url);
    return true;
}

} // namespace platform
