/*
 * Answers each request inside Begin by queuing a failed result, which still reaches the caller
 * through the mailbox at a later delivery.
 */
#include "platform/net/UnavailableTransport.h"

#include "platform/net/NetAddress.h"

namespace platform {

void UnavailableTransport::Begin(DownloadId id, const DownloadRequest& request) {
    DownloadResult result;
    result.error = DownloadError::Unavailable;
    result.message = "download of " + RedactedAddress(request.address) +
                     " failed: downloads are not available in this build";
    mailbox_->Finished(id, std::move(result));
}

} // namespace platform
