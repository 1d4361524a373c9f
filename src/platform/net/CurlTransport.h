// The desktop transport: libcurl's multi interface on one worker thread, which also runs the
// posted jobs. The only file of the game that includes curl's headers is CurlTransport.cpp.
#pragma once

#include "platform/net/DownloadTransport.h"

#include <memory>

namespace platform {

class CurlTransport final : public DownloadTransport {
public:
    explicit CurlTransport(const DownloadTransportSettings& settings = {});
    ~CurlTransport() override;

    void Attach(DownloadMailbox& mailbox) override;
    void Begin(DownloadId id, const DownloadRequest& request) override;
    void Cancel(DownloadId id) override;
    void Post(std::function<void()> work) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
