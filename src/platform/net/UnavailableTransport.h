// A transport for builds that cannot download (the browser build until it has a fetch
// backend): every request ends with DownloadError::Unavailable; jobs run at once.
#pragma once

#include "platform/net/DownloadTransport.h"

namespace platform {

class UnavailableTransport final : public DownloadTransport {
public:
    void Attach(DownloadMailbox& mailbox) override { mailbox_ = &mailbox; }
    void Begin(DownloadId id, const DownloadRequest& request) override;
    void Cancel(DownloadId) override {}
    void Post(std::function<void()> work) override { work(); }

private:
    DownloadMailbox* mailbox_ = nullptr;
};

} // namespace platform
