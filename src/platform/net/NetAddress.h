// Small checks on download addresses, shared by the service and its transports.
#pragma once

#include <string>

namespace platform {

// True when the address starts with "https://" (any letter case).
bool IsHttpsAddress(const std::string& address);
// The address fit for a log line: a "user:password@" part is replaced by "***@".
std::string RedactedAddress(const std::string& address);

} // namespace platform
