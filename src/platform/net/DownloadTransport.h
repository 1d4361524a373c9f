// The backend of DownloadService: moves the bytes, on a worker thread of its own or through
// the browser. One file per backend beside this one: CurlTransport (desktop),
// UnavailableTransport (builds without downloads; also a template for a new port).
// Only the service talks to a transport; game code never does.
#pragma once

#include "platform/net/DownloadMailbox.h"
#include "platform/net/DownloadTypes.h"

#include <functional>
#include <memory>

namespace platform {

class DownloadTransport {
public:
    // Stops every transfer and job thread; reports nothing more to the mailbox.
    virtual ~DownloadTransport() = default;

    // Called once by the service before anything else: where reports go.
    virtual void Attach(DownloadMailbox& mailbox) = 0;
    // Starts a transfer of an https address (the service has refused every other scheme).
    // Progress reports and exactly one Finished report go to the mailbox, from any thread.
    virtual void Begin(DownloadId id, const DownloadRequest& request) = 0;
    // Once this returns, the transfer writes no more bytes and reports nothing more.
    virtual void Cancel(DownloadId id) = 0;
    // Runs work off the main thread when the backend has a worker, else at once. Jobs run one
    // at a time in the order posted.
    virtual void Post(std::function<void()> work) = 0;
};

// The backend this build downloads with: curl on the desktop, none in the browser.
struct DownloadTransportSettings {
    // For tests only: one more CA certificate (PEM) to trust, so that a loopback server with a
    // certificate made for the test can be reached. Certificate checks themselves stay on.
    std::string extraCaFile;
};
std::unique_ptr<DownloadTransport> CreateDefaultDownloadTransport(const DownloadTransportSettings& settings);

} // namespace platform
