/*
 * Collects reports under one mutex and hands them over as a batch: the three writers add to a
 * shared event list and Take empties it.
 */
#include "platform/net/DownloadMailbox.h"

#include <utility>

namespace platform {

void DownloadMailbox::Progress(DownloadId id, DownloadProgress progress) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Event& e : events_) {
        // A newer report overwrites the waiting one in its place, so 100 then 250 bytes received
        // before a Take yields one event with 250.
        if (e.kind == Event::Kind::Progress && e.id == id) {
            e.progress = progress;
            return;
        }
    }
    Event e{Event::Kind::Progress, id, progress, {}};
    events_.push_back(std::move(e));
}

void DownloadMailbox::Finished(DownloadId id, DownloadResult result) {
    std::lock_guard<std::mutex> lock(mutex_);
    Event e{Event::Kind::Finished, id, {}, std::move(result)};
    events_.push_back(std::move(e));
}

void DownloadMailbox::JobDone(std::uint64_t job) {
    std::lock_guard<std::mutex> lock(mutex_);
    Event e{Event::Kind::JobDone, job, {}, {}};
    events_.push_back(std::move(e));
}

std::vector<DownloadMailbox::Event> DownloadMailbox::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Event> out;
    out.swap(events_);
    return out;
}

} // namespace platform
