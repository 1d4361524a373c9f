/*
 * Maps each download error to a fixed string literal, so callers need not free the result.
 */
#include "platform/net/DownloadTypes.h"

namespace platform {

const char* DownloadErrorName(DownloadError error) {
    // Without a default label, compilers that check enum switches can warn when a new error has no
    // case here.
    switch (error) {
    case DownloadError::None:
        return "ok";
    case DownloadError::RefusedScheme:
        return "refused-scheme";
    case DownloadError::TooManyRedirects:
        return "too-many-redirects";
    case DownloadError::ConnectionFailed:
        return "connection-failed";
    case DownloadError::TimedOut:
        return "timed-out";
    case DownloadError::Stalled:
        return "stalled";
    case DownloadError::HttpStatus:
        return "http-status";
    case DownloadError::TooLarge:
        return "too-large";
    case DownloadError::CutOff:
        return "cut-off";
    case DownloadError::Cancelled:
        return "cancelled";
    case DownloadError::Certificate:
        return "certificate";
    case DownloadError::WriteFailed:
        return "write-failed";
    case DownloadError::Unavailable:
        return "unavailable";
    case DownloadError::Failed:
        return "failed";
    }
    // Reached by a value outside the enumerators, such as one cast from an integer; it shares the
    // name of DownloadError::Failed.
    return "failed";
}

} // namespace platform
