/*
 * Checks and masks addresses by plain text search, without parsing or decoding them.
 */
#include "platform/net/NetAddress.h"

#include <cctype>

namespace platform {

bool IsHttpsAddress(const std::string& address) {
    static const std::string kPrefix = "https://";
    if (address.size() <= kPrefix.size()) {
        return false;
    }
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != kPrefix[i]) {
            return false;
        }
    }
    return true;
}

std::string RedactedAddress(const std::string& address) {
    const size_t scheme = address.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = address.find_first_of("/?#", hostStart);
    const size_t at = address.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart) {
        return address;
    }
    return address.substr(0, hostStart) + "***" + address.substr(at);
}

} // namespace platform
