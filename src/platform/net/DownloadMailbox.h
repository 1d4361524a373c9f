// Where a transport's worker leaves progress, results and finished jobs for the main thread.
// Safe to fill from any thread; DownloadService empties it once a frame.
#pragma once

#include "platform/net/DownloadTypes.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class DownloadMailbox {
public:
    struct Event {
        enum class Kind { Progress, Finished, JobDone } kind;
        DownloadId id = 0; // the transfer, or the job
        DownloadProgress progress;
        DownloadResult result;
    };

    // A newer progress report replaces one of the same transfer that was not taken yet, so a
    // slow frame sees one report per transfer, not a backlog.
    void Progress(DownloadId id, DownloadProgress progress);
    void Finished(DownloadId id, DownloadResult result);
    void JobDone(std::uint64_t job);

    // Everything left since the last call, in the order it came.
    std::vector<Event> Take();

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

} // namespace platform
