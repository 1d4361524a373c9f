/*
 * Keeps downloads in a folder with an index of it in memory, and shares one piece of work between
 * loads that want the same address and version. A load waits for the first scan of the folder, is
 * then read from disk if the index knows it, and is otherwise downloaded to a partial file, stored
 * as an entry and handed over by Finish. Disk work goes to DownloadService::Post as a job on
 * copied values plus a callback that updates the index. Nothing here takes a lock, so those
 * callbacks have to run on the thread that uses the cache.
 */
#include "platform/net/DownloadCache.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/CachePaths.h"
#include "platform/net/NetAddress.h"
#include "platform/prefs/PosixFileOps.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform {
namespace {

// The version is digits only and the newline ends it, so two pairs cannot share a key: version 1
// with "2x" and version 12 with "x" would both read "12x" without it.
std::string KeyOf(const std::string& address, std::uint32_t version) {
    return std::to_string(version) + '\n' + address;
}

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CacheLoadResult FromDownload(const DownloadResult& download) {
    CacheLoadResult result;
    result.error = download.error;
    result.httpStatus = download.httpStatus;
    result.message = download.message;
    return result;
}

} // namespace

DownloadCache::DownloadCache(DownloadService& downloads) : DownloadCache(downloads, Settings{}) {}

// Loads can be asked for at once; they wait in pending_ until the scan lands. The job fills
// `scan`, which both lambdas share, and touches no member, so it may outlive the cache; the
// callback does nothing once `alive` has expired.
DownloadCache::DownloadCache(DownloadService& downloads, Settings settings)
    : downloads_(downloads), settings_(std::move(settings)) {
    if (settings_.folder.empty()) {
        settings_.folder = DefaultDownloadCacheDirectory();
    }
    auto scan = std::make_shared<CacheScan>();
    std::weak_ptr<bool> alive = alive_;
    downloads_.Post([scan, folder = settings_.folder] { *scan = ScanCacheFolder(folder); },
                    [this, scan, alive] {
                        if (alive.lock()) {
                            OnScanned(std::move(*scan));
                        }
                    });
}

// Dropping alive_ first silences the callbacks, so waiters hear nothing more. The download's
// callback no longer removes its partial file either, which is why that is done here.
DownloadCache::~DownloadCache() {
    *alive_ = false;
    alive_.reset();
    for (auto& [key, p] : pending_) {
        if (p.phase == Phase::Downloading) {
            downloads_.Cancel(p.download);
            SystemFileOps().Remove(p.partialPath);
        }
    }
}

DownloadCache* DownloadCache::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine == nullptr ? nullptr : engine->FindService<DownloadCache>();
}

std::int64_t DownloadCache::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& [name, entry] : entries_) {
        total += entry.size;
    }
    return total;
}

// Answers from the index alone: false until the scan has landed, and still true for a damaged file
// until a Load reads it.
bool DownloadCache::Contains(const std::string& address, std::uint32_t version) const {
    return entries_.count(CacheEntryFileName(address, version)) != 0;
}

void DownloadCache::OnScanned(CacheScan scan) {
    if (!scan.error.empty()) {
        usable_ = false;
        LogError("download cache: cannot use " + settings_.folder + " (" + scan.error +
                 "); downloads will not be kept");
    }
    if (scan.removedPartials > 0) {
        LogInfo("download cache: removed " + std::to_string(scan.removedPartials) +
                " unfinished download(s)");
    }
    for (const CacheFileInfo& file : scan.entries) {
        entries_[file.name] = Entry{file.size, file.lastUse};
        // Starts the clock at the newest time found, so later uses sort after it even if the
        // system clock was set back.
        useClock_ = std::max(useClock_, file.lastUse);
    }
    ready_ = true;
    std::vector<std::string> waiting;
    for (auto& [key, p] : pending_) {
        if (p.phase == Phase::WaitingForScan) {
            waiting.push_back(key);
        }
    }
    for (const std::string& key : waiting) {
        Begin(key);
    }
}

// A second load of the same address and version joins the first as another waiter, whatever phase
// that is in. The returned id names the waiter, not the shared work, so Cancel takes away one
// caller.
DownloadCache::LoadId DownloadCache::Load(const std::string& address, std::uint32_t version,
                                          LoadCallback done, DownloadService::ProgressCallback progress) {
    const LoadId id = nextLoad_++;
    const std::string key = KeyOf(address, version);
    auto it = pending_.find(key);
    if (it != pending_.end()) {
        it->second.waiters.push_back(Waiter{id, std::move(done), std::move(progress)});
        return id;
    }
    Pending& p = pending_[key];
    p.op = nextOp_++;
    p.address = address;
    p.version = version;
    p.entry = CacheEntryFileName(address, version);
    p.waiters.push_back(Waiter{id, std::move(done), std::move(progress)});
    if (ready_) {
        Begin(key);
    }
    return id;
}

// Takes one waiter off and tells it through Post. The shared work stops only when no waiter is
// left and it is still waiting or downloading; otherwise its Pending stays, and a new Load of the
// same key joins it. An unknown id does nothing.
void DownloadCache::Cancel(LoadId id) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        Pending& p = it->second;
        auto w =
            std::find_if(p.waiters.begin(), p.waiters.end(), [id](const Waiter& x) { return x.id == id; });
        if (w == p.waiters.end()) {
            continue;
        }
        LoadCallback done = std::move(w->done);
        p.waiters.erase(w);
        CacheLoadResult cancelled;
        cancelled.error = DownloadError::Cancelled;
        cancelled.message = "loading " + RedactedAddress(p.address) + " was cancelled";
        std::weak_ptr<bool> alive = alive_;
        downloads_.Post(nullptr, [alive, done = std::move(done), cancelled] {
            if (alive.lock() && done) {
                done(cancelled);
            }
        });
        if (p.waiters.empty() && (p.phase == Phase::Downloading || p.phase == Phase::WaitingForScan)) {
            // Reading and storing finish on their own; the entry they leave is still good.
            if (p.phase == Phase::Downloading) {
                downloads_.Cancel(p.download); // its callback removes the partial file
            }
            pending_.erase(it);
        }
        return;
    }
}

// The op tells a Pending from a later one under the same key. If op 4 is cancelled and the address
// loaded again as op 5, a late callback of op 4 gets null here and leaves op 5 alone.
DownloadCache::Pending* DownloadCache::Find(const std::string& key, std::uint64_t op) {
    auto it = pending_.find(key);
    return it == pending_.end() || it->second.op != op ? nullptr : &it->second;
}

// Each use gets a time later than the one before, even when the clock stands still or goes back:
// with useClock_ at 1000 and a clock of 990, the entry gets 1001.
void DownloadCache::Touch(const std::string& entry, std::int64_t size) {
    useClock_ = std::max(useClock_ + 1, NowNanoseconds());
    entries_[entry] = Entry{size, useClock_};
}

// Expects the key to be in pending_. A good read counts as a use even when its load is gone; a
// read that fails drops the entry and falls back to a download. The callback looks the Pending up
// again with Find, since the reference p may be dead by then.
void DownloadCache::Begin(const std::string& key) {
    Pending& p = pending_.at(key);
    auto known = entries_.find(p.entry);
    if (!usable_ || known == entries_.end()) {
        StartDownload(key);
        return;
    }
    p.phase = Phase::Reading;
    auto read = std::make_shared<CacheRead>();
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t op = p.op;
    downloads_.Post([read, folder = settings_.folder, entry = p.entry, address = p.address,
                     version = p.version] { *read = ReadCacheEntry(folder, entry, address, version); },
                    [this, alive, read, key, op, entry = p.entry, address = p.address, version = p.version] {
                        if (!alive.lock()) {
                            return;
                        }
                        if (read->status == CacheRead::Status::Ok) {
                            auto it = entries_.find(entry);
                            Touch(entry, it == entries_.end() ? 0 : it->second.size);
                            CacheLoadResult result;
                            result.bytes = std::make_shared<const std::string>(std::move(read->body));
                            result.fromCache = true;
                            if (Find(key, op)) {
                                Finish(key, std::move(result));
                            }
                            return;
                        }
                        entries_.erase(entry);
                        if (read->status == CacheRead::Status::Damaged) {
                            LogWarning("download cache: the copy of " + RedactedAddress(address) +
                                       " (version " + std::to_string(version) + ") was damaged (" +
                                       read->why + "); downloading it again");
                        }
                        if (Find(key, op)) {
                            StartDownload(key);
                        }
                    });
}

void DownloadCache::StartDownload(const std::string& key) {
    Pending& p = pending_.at(key);
    p.phase = Phase::Downloading;
    DownloadRequest request;
    request.address = p.address;
    request.limits = settings_.limits;
    if (usable_) {
        FileHandle handle = kNoFile;
        FileStatus made =
            SystemFileOps().CreateTempFile(settings_.folder, kCacheTempPrefix, handle, request.filePath);
        if (made) {
            // Only the new file's name is needed, as the transport opens the path itself.
            SystemFileOps().Close(handle);
        } else {
            LogWarning("download cache: cannot make a file in " + settings_.folder + " (" + made.error +
                       "); keeping " + RedactedAddress(p.address) + " in memory only");
            request.filePath.clear();
        }
    }
    p.partialPath = request.filePath;
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t op = p.op;
    p.download = downloads_.Start(
        request,
        [this, alive, key, op, partial = request.filePath](const DownloadResult& result) {
            if (alive.lock()) {
                OnDownloaded(key, op, partial, result);
            }
        },
        [this, alive, key, op](const DownloadProgress& progress) {
            if (!alive.lock()) {
                return;
            }
            if (Pending* p = Find(key, op)) {
                // Copied before calling, because a callback may Cancel or Load and so change the
                // waiters or free this Pending.
                std::vector<DownloadService::ProgressCallback> calls;
                for (const Waiter& w : p->waiters) {
                    if (w.progress) {
                        calls.push_back(w.progress);
                    }
                }
                for (auto& call : calls) {
                    call(progress);
                }
            }
        });
}

// Three ways out: a failed or no longer wanted download has its partial file removed, one held in
// memory is served directly, and one in a file goes to a job that stores it or, if it is too
// large, just reads it back. In the last case the loads finish only after that job.
void DownloadCache::OnDownloaded(const std::string& key, std::uint64_t op, const std::string& partialPath,
                                 const DownloadResult& result) {
    Pending* p = Find(key, op);
    if (!result.Ok() || p == nullptr) {
        if (!partialPath.empty()) {
            SystemFileOps().Remove(partialPath);
        }
        if (p != nullptr) {
            LogWarning("download cache: " + result.message);
            Finish(key, FromDownload(result));
        }
        return;
    }
    if (partialPath.empty()) {
        CacheLoadResult served;
        served.bytes = std::make_shared<const std::string>(result.body);
        Finish(key, std::move(served));
        return;
    }
    // The address and a trailer count towards the cap as well: 1000 bytes from a 40-character
    // address make 1040 + kCacheTrailerBytes.
    const std::int64_t entrySize =
        result.bytes + static_cast<std::int64_t>(p->address.size() + kCacheTrailerBytes);
    const bool keep = entrySize <= settings_.maxTotalBytes;
    if (!keep) {
        LogWarning("download cache: " + RedactedAddress(p->address) + " (" + std::to_string(entrySize) +
                   " bytes) is larger than the whole cache may be; not keeping it");
    }
    std::vector<std::string> evict = keep ? PlanEviction(p->entry, entrySize) : std::vector<std::string>{};
    p->phase = Phase::Storing;
    auto store = std::make_shared<CacheStore>();
    std::weak_ptr<bool> alive = alive_;
    downloads_.Post(
        [store, keep, folder = settings_.folder, partialPath, entry = p->entry, address = p->address,
         version = p->version, bytes = result.bytes, crc = result.crc32, evict] {
            if (keep) {
                *store = StoreCacheEntry(folder, partialPath, entry, address, version, bytes, crc, evict);
                return;
            }
            FileOps& files = SystemFileOps();
            store->bodyRead = static_cast<bool>(files.ReadWholeFile(partialPath, store->body));
            // Also a marker: the callback below compares against this exact text so as not to log
            // a failed store.
            store->error = "not kept";
            files.Remove(partialPath);
        },
        [this, alive, store, key, op, evict, entry = p->entry, address = p->address] {
            if (!alive.lock()) {
                return;
            }
            for (const std::string& victim : evict) {
                entries_.erase(victim);
            }
            if (store->error.empty()) {
                Touch(entry, store->size);
            } else if (store->error != "not kept") {
                LogWarning("download cache: could not keep " + RedactedAddress(address) + ": " +
                           store->error);
            }
            if (!Find(key, op)) {
                return;
            }
            CacheLoadResult result;
            // Having the bytes decides, not store->error: a copy that could not be kept still
            // serves the load.
            if (store->bodyRead) {
                result.bytes = std::make_shared<const std::string>(std::move(store->body));
            } else {
                result.error = DownloadError::WriteFailed;
                result.message = "loading " + RedactedAddress(address) + " failed: " + store->error;
            }
            Finish(key, std::move(result));
        });
}

// Lists what must go, least recently used first, until the new entry fits. With a cap of 100, a
// new entry of 30 and older ones of 50 and 40, the total is 120; dropping the 50 leaves 70 and
// ends it. Equal times go by name. The caller has checked that newSize alone is within the cap.
std::vector<std::string> DownloadCache::PlanEviction(const std::string& entry, std::int64_t newSize) const {
    std::vector<std::pair<std::int64_t, std::string>> byAge;
    std::int64_t total = newSize;
    for (const auto& [name, e] : entries_) {
        if (name == entry) {
            continue; // replaced by the new one
        }
        total += e.size;
        byAge.emplace_back(e.lastUse, name);
    }
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> evict;
    for (const auto& [lastUse, name] : byAge) {
        if (total <= settings_.maxTotalBytes) {
            break;
        }
        total -= entries_.at(name).size;
        evict.push_back(name);
    }
    return evict;
}

// Moves the waiters out and erases the Pending before calling anyone, so a callback may Load the
// same key again and start afresh without disturbing this loop. The waiters share one copy of the
// bytes through result.bytes.
void DownloadCache::Finish(const std::string& key, CacheLoadResult result) {
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        return;
    }
    std::vector<Waiter> waiters = std::move(it->second.waiters);
    pending_.erase(it);
    for (Waiter& w : waiters) {
        if (w.done) {
            w.done(result);
        }
    }
}

} // namespace platform
