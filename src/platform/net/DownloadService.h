// Downloads over https without stopping the frame. Transfers run on the transport's worker
// thread; their progress and results reach the game on the main thread, in the frame's
// PreUpdate (after the physics steps, before Update), never from the worker.
//
// The host makes one service and adds it to the engine:
//     auto downloads = std::make_unique<platform::DownloadService>();
//     engine.AddService(downloads.get());   // and RemoveService before destroying it
// Most game code wants the DownloadCache on top of it, not the service itself.
#pragma once

#include "platform/engine/EngineService.h"
#include "platform/net/DownloadMailbox.h"
#include "platform/net/DownloadTransport.h"
#include "platform/net/DownloadTypes.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace platform {

class DownloadService : public EngineService {
public:
    using DoneCallback = std::function<void(const DownloadResult&)>;
    using ProgressCallback = std::function<void(const DownloadProgress&)>;

    // The build's own transport (curl on the desktop; an always-failing one in the browser).
    explicit DownloadService(const DownloadTransportSettings& settings = {});
    explicit DownloadService(std::unique_ptr<DownloadTransport> transport);
    // Stops every transfer; no callback runs after this.
    ~DownloadService() override;
    DownloadService(const DownloadService&) = delete;
    DownloadService& operator=(const DownloadService&) = delete;

    // The service added to the current engine, or nullptr.
    static DownloadService* Current();

    // Starts a transfer. `done` runs exactly once, on the main thread in a later frame (never
    // inside Start, even for an address refused at once). `progress` runs at most once a frame
    // and only while bytes arrive (about ten times a second at most). Callbacks outlive the
    // caller: capture Refs, not raw pointers to scene objects.
    DownloadId Start(const DownloadRequest& request, DoneCallback done, ProgressCallback progress = {});
    // Stops a transfer: it writes nothing more once this returns, its progress callback is not
    // called again, and its done callback gets DownloadError::Cancelled in the next delivery
    // (instead of whatever the transfer would have ended with). Unknown or finished ids are ignored.
    void Cancel(DownloadId id);
    // True from Start until the done callback has run.
    bool Running(DownloadId id) const { return transfers_.count(id) != 0; }
    std::size_t RunningCount() const { return transfers_.size(); }

    // Runs `work` on the worker thread (after the work posted before it), then `done` on the main
    // thread in a later delivery. For file work that must not stall a frame (the cache's checks).
    // `work` must not touch game objects; `done` is dropped when the service goes first.
    void Post(std::function<void()> work, std::function<void()> done);

    // Delivers what the worker finished since the last call. The engine calls it every frame
    // (PreUpdate); tests without an engine may call it themselves.
    void Deliver();
    void PreUpdate() override { Deliver(); }

private:
    struct Transfer {
        std::string address;
        DoneCallback done;
        ProgressCallback progress;
        bool cancelled = false;
    };

    DownloadMailbox mailbox_;
    std::unique_ptr<DownloadTransport> transport_;
    std::unordered_map<DownloadId, Transfer> transfers_;
    std::unordered_map<std::uint64_t, std::function<void()>> jobs_;
    DownloadId nextId_ = 1;
    std::uint64_t nextJob_ = 1;
};

} // namespace platform
