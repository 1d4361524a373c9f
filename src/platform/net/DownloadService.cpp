/*
 * Connects a transport's worker to callbacks on the main thread. Start and Post keep the callbacks
 * in maps under fresh ids and pass the work to the transport; reports come back through the
 * mailbox, and Deliver matches each id to its callback. The maps have no lock, so Start, Cancel,
 * Post and Deliver belong on one thread; the mailbox is what the worker shares.
 */
#include "platform/net/DownloadService.h"

#include "platform/engine/Engine.h"
#include "platform/net/NetAddress.h"

#include <utility>

namespace platform {

DownloadService::DownloadService(const DownloadTransportSettings& settings)
    : DownloadService(CreateDefaultDownloadTransport(settings)) {}

DownloadService::DownloadService(std::unique_ptr<DownloadTransport> transport)
    : transport_(std::move(transport)) {
    transport_->Attach(mailbox_);
}

DownloadService::~DownloadService() {
    transport_.reset(); // joins the worker before the mailbox and the callbacks go
}

DownloadService* DownloadService::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine == nullptr ? nullptr : engine->FindService<DownloadService>();
}

DownloadId DownloadService::Start(const DownloadRequest& request, DoneCallback done,
                                  ProgressCallback progress) {
    const DownloadId id = nextId_++;
    // The entry is needed on the refusal path too: Deliver skips a report whose id is not in the
    // map, and `done` would then never run.
    transfers_[id] = Transfer{request.address, std::move(done), std::move(progress)};
    if (!IsHttpsAddress(request.address)) {
        DownloadResult refused;
        refused.error = DownloadError::RefusedScheme;
        refused.message =
            "download of " + RedactedAddress(request.address) + " refused: only https addresses are allowed";
        mailbox_.Finished(id, std::move(refused));
        return id;
    }
    transport_->Begin(id, request);
    return id;
}

void DownloadService::Cancel(DownloadId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end() || it->second.cancelled) {
        return;
    }
    // The entry stays in the map, marked, until Deliver reaches the report queued below; the mark
    // also makes a second Cancel return early, so that report is queued once.
    it->second.cancelled = true;
    transport_->Cancel(id);
    DownloadResult cancelled;
    cancelled.error = DownloadError::Cancelled;
    cancelled.message = "download of " + RedactedAddress(it->second.address) + " was cancelled";
    mailbox_.Finished(id, std::move(cancelled));
}

void DownloadService::Post(std::function<void()> work, std::function<void()> done) {
    const std::uint64_t job = nextJob_++;
    jobs_[job] = std::move(done);
    DownloadMailbox* mailbox = &mailbox_;
    // `done` stays behind in jobs_ and the worker gets just the job number, so the callback is
    // neither run nor touched off the main thread.
    transport_->Post([work = std::move(work), mailbox, job] {
        if (work) {
            work();
        }
        mailbox->JobDone(job);
    });
}

void DownloadService::Deliver() {
    // Take moves the whole batch out first, so a report queued by a callback in this loop, such as
    // a refused Start, waits for the next Deliver.
    for (DownloadMailbox::Event& event : mailbox_.Take()) {
        using Kind = DownloadMailbox::Event::Kind;
        // Jobs and transfers are numbered by separate counters and may share an id, so the kind
        // decides which map to search.
        if (event.kind == Kind::JobDone) {
            auto job = jobs_.find(event.id);
            if (job != jobs_.end()) {
                std::function<void()> done = std::move(job->second);
                jobs_.erase(job);
                if (done) {
                    done();
                }
            }
            continue;
        }
        auto it = transfers_.find(event.id);
        if (it == transfers_.end()) {
            continue;
        }
        // After Cancel only the service's own "cancelled" report counts; a result the worker
        // finished just before is dropped.
        if (it->second.cancelled &&
            (event.kind == Kind::Progress || event.result.error != DownloadError::Cancelled)) {
            continue;
        }
        if (event.kind == Kind::Progress) {
            if (it->second.progress) {
                ProgressCallback progress = it->second.progress; // the callback may cancel itself
                progress(event.progress);
            }
            continue;
        }
        DoneCallback done = std::move(it->second.done);
        // Erased before the call because the callback may start another transfer, and an insertion
        // can rehash the map and invalidate `it`.
        transfers_.erase(it);
        if (done) {
            done(event.result);
        }
    }
}

} // namespace platform
