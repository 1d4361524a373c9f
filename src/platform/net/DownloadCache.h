// Downloads kept on disk between runs, one entry per (address, version): Load serves an entry
// from the cache folder without a request when it is there and intact, and downloads it first
// otherwise. Everything is delivered on the main thread through the DownloadService.
//
// The host makes it after the DownloadService and destroys it before:
//     auto cache = std::make_unique<platform::DownloadCache>(*downloads);
//     engine.AddService(cache.get());   // so that DownloadCache::Current() finds it
// A behaviour waits until ready(), one frame at a time, then calls Load.
#pragma once

#include "platform/engine/EngineService.h"
#include "platform/net/CacheFiles.h"
#include "platform/net/DownloadService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct CacheLoadResult {
    DownloadError error = DownloadError::None;
    int httpStatus = 0;
    std::string message;                      // names the address; empty when Ok
    std::shared_ptr<const std::string> bytes; // the body when Ok (shared by every Load of it)
    bool fromCache = false;                   // served from the folder, with no request

    bool Ok() const { return error == DownloadError::None; }
};

class DownloadCache : public EngineService {
public:
    using LoadId = std::uint64_t; // 0 is never given out
    using LoadCallback = std::function<void(const CacheLoadResult&)>;

    struct Settings {
        std::string folder;                              // empty: DefaultDownloadCacheDirectory()
        std::int64_t maxTotalBytes = 64ll * 1024 * 1024; // the folder's entries together
        DownloadLimits limits;                           // for every download the cache makes
    };

    // Starts the scan of the folder on the download worker; ready() turns true once it is done.
    explicit DownloadCache(DownloadService& downloads);
    DownloadCache(DownloadService& downloads, Settings settings);
    // Stops its downloads and removes their partial files; no callback runs after this.
    ~DownloadCache() override;
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // The cache added to the current engine, or nullptr.
    static DownloadCache* Current();

    // False until the folder was made and scanned. When the folder cannot be used this still
    // turns true (with an error in the log) and the cache downloads into memory only.
    bool ready() const { return ready_; }
    const std::string& folder() const { return settings_.folder; }
    // The entries' sizes together, as the cache knows them.
    std::int64_t totalBytes() const;
    // An entry for this address and version is in the folder (it is checked when loaded).
    bool Contains(const std::string& address, std::uint32_t version) const;

    // Gets the body of `address` at `version`. `done` runs once, on the main thread in a later
    // frame, never inside Load. Loads of the same address and version at the same time share
    // one download. A Load before ready() waits for the scan. An entry that fails its checks
    // (truncated, garbled) is removed and downloaded again. `progress` reports the download,
    // when there is one.
    LoadId Load(const std::string& address, std::uint32_t version, LoadCallback done,
                DownloadService::ProgressCallback progress = {});
    // This Load's `done` gets DownloadError::Cancelled in the next delivery instead of its result.
    // The download itself stops (and its partial file goes) when no other Load waits for it.
    void Cancel(LoadId id);

private:
    struct Waiter {
        LoadId id = 0;
        LoadCallback done;
        DownloadService::ProgressCallback progress;
    };
    enum class Phase { WaitingForScan, Reading, Downloading, Storing };
    struct Pending {
        std::uint64_t op = 0; // tells a late callback of an abandoned attempt from the current one
        std::string address;
        std::uint32_t version = 0;
        std::string entry;
        Phase phase = Phase::WaitingForScan;
        DownloadId download = 0;
        std::string partialPath;
        std::vector<Waiter> waiters;
    };
    struct Entry {
        std::int64_t size = 0;
        std::int64_t lastUse = 0;
    };

    void OnScanned(CacheScan scan);
    void Begin(const std::string& key);
    void StartDownload(const std::string& key);
    void OnDownloaded(const std::string& key, std::uint64_t op, const std::string& partialPath,
                      const DownloadResult& result);
    std::vector<std::string> PlanEviction(const std::string& entry, std::int64_t newSize) const;
    void Finish(const std::string& key, CacheLoadResult result);
    Pending* Find(const std::string& key, std::uint64_t op);
    void Touch(const std::string& entry, std::int64_t size);

    DownloadService& downloads_;
    Settings settings_;
    bool ready_ = false;
    bool usable_ = true;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, Pending> pending_; // by address + version
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    LoadId nextLoad_ = 1;
    std::uint64_t nextOp_ = 1;
    std::int64_t useClock_ = 0;
};

} // namespace platform
