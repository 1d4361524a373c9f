// Shared by the download tests: an engine with a download service (trusting the loopback
// server's certificate) and a cache in a throw-away folder, and frame pumping that waits for
// the network, which runs in real time, with a small bound.
#pragma once

#include "net/TlsTestServer.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/DownloadService.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// Steps frames of 1/60 s until `done` holds; between frames it waits 2 ms of real time for
// the worker. At most `maxFrames` frames (about a second with the default).
template <class Done> bool PumpUntil(platform::Engine& engine, Done done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
        engine.Frame(1.0 / 60);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

inline std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return "[" + out + "]";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every warning and error logged since the last call, one per line.
inline std::string TakeProblems() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

class NetTest : public ::testing::Test {
protected:
    NetTest() {
        char pattern[] = "/tmp/tideway-net-XXXXXX";
        root_ = ::mkdtemp(pattern);
        cacheFolder_ = root_ + "/cache";
        platform::TakeLoggedProblems();
    }
    ~NetTest() override {
        StopCache();
        engine_.RemoveService(service_.get());
        service_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    platform::DownloadService& Service() {
        if (!service_) {
            service_ = std::make_unique<platform::DownloadService>(
                platform::DownloadTransportSettings{TlsTestServer::CaFile()});
            engine_.AddService(service_.get());
        }
        return *service_;
    }

    // A cache over the test's folder, scanned and ready.
    platform::DownloadCache& Cache(std::int64_t maxTotalBytes = 1 << 20,
                                   platform::DownloadLimits limits = {}) {
        StopCache();
        platform::DownloadCache::Settings settings;
        settings.folder = cacheFolder_;
        settings.maxTotalBytes = maxTotalBytes;
        settings.limits = limits;
        cache_ = std::make_unique<platform::DownloadCache>(Service(), settings);
        engine_.AddService(cache_.get());
        EXPECT_TRUE(PumpUntil(engine_, [&] { return cache_->ready(); }))
            << "expected the cache to become ready";
        return *cache_;
    }
    void StopCache() {
        if (cache_) {
            engine_.RemoveService(cache_.get());
            cache_.reset();
        }
    }

    // Loads through the cache and pumps frames until the result arrives.
    std::optional<platform::CacheLoadResult> LoadNow(const std::string& address, std::uint32_t version = 0) {
        auto result = std::make_shared<std::optional<platform::CacheLoadResult>>();
        cache_->Load(address, version, [result](const platform::CacheLoadResult& r) { *result = r; });
        PumpUntil(engine_, [&] { return result->has_value(); });
        return *result;
    }

    std::vector<std::string> EntryFiles() const {
        std::vector<std::string> entries;
        for (const auto& name : ListFolder(cacheFolder_)) {
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".entry") == 0) {
                entries.push_back(name);
            }
        }
        return entries;
    }

    TlsTestServer server_;
    platform::Engine engine_;
    std::string root_;
    std::string cacheFolder_;
    std::unique_ptr<platform::DownloadService> service_;
    std::unique_ptr<platform::DownloadCache> cache_;
};

} // namespace nettest
