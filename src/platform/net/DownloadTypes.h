// What a download asks for and what it ends with. Shared by the download service, its
// transports and the download cache; nothing here touches the network.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Names one transfer of a DownloadService; 0 is never given out, so it can mean "none".
using DownloadId = std::uint64_t;

// How long and how big a transfer may get. Times are real seconds (the network does not
// follow the game's time scale); 0 or less switches a time limit off.
struct DownloadLimits {
    double connectSeconds = 10;                 // to reach the server and finish the TLS handshake
    double stallSeconds = 15;                   // no byte at all (headers or body) for this long ends it
    double totalSeconds = 300;                  // the whole transfer, redirects included
    std::int64_t maxBytes = 64ll * 1024 * 1024; // the body; refused at once when its length says more
};

struct DownloadRequest {
    std::string address; // https only; anything else is refused before connecting
    DownloadLimits limits;
    // Empty: the body is kept in memory and handed over in DownloadResult::body.
    // Otherwise the body is written to this file (created or truncated), synced and closed
    // before the result arrives; the file is left as it is on failure, for the caller to remove.
    std::string filePath;
};

enum class DownloadError {
    None,
    RefusedScheme,    // not https, or a redirect to something that is not https
    TooManyRedirects, // more than five
    ConnectionFailed, // no such host, nothing listening, connection dropped before an answer
    TimedOut,         // the connect or total time limit passed
    Stalled,          // no byte for DownloadLimits::stallSeconds
    HttpStatus,       // the server answered 400 or above (DownloadResult::httpStatus)
    TooLarge,         // the body is, or says it is, larger than DownloadLimits::maxBytes
    CutOff,           // the connection closed before the length the server announced
    Cancelled,        // DownloadService::Cancel
    Certificate,      // the server's certificate could not be verified
    WriteFailed,      // the body's file could not be written
    Unavailable,      // this build has no downloads (the browser build without a fetch backend)
    Failed,           // anything else the transport reports
};

// A short lower-case name for logs and tests ("http-status", "too-large", ...).
const char* DownloadErrorName(DownloadError error);

struct DownloadResult {
    DownloadError error = DownloadError::None;
    int httpStatus = 0;      // the last response's status, when one came
    std::string message;     // names the address and what went wrong; empty when Ok
    std::string body;        // the body, for requests without a filePath
    std::int64_t bytes = 0;  // body bytes received
    std::uint32_t crc32 = 0; // of the body bytes received

    bool Ok() const { return error == DownloadError::None; }
};

struct DownloadProgress {
    std::int64_t received = 0;
    std::int64_t total = -1; // -1 while the server has not said
};

} // namespace platform
