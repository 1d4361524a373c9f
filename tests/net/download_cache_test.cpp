// The download cache over a real loopback server: a first Load downloads, later ones are
// served from the folder, damaged entries are found out, the size cap drops the least
// recently used entries, and what a crash left behind is cleaned at start.
#include "net/NetTestSupport.h"
#include "platform/net/CacheFiles.h"

#include <regex>

namespace nettest {
namespace {

using platform::CacheLoadResult;
using platform::DownloadError;

class DownloadCacheTest : public NetTest {};

std::string Body(char fill, size_t size) {
    std::string s(size, fill);
    for (size_t i = 0; i < size; i += 97) {
        s[i] = static_cast<char>(i & 0xFF);
    }
    return s;
}

TEST_F(DownloadCacheTest, FirstLoadDownloadsLaterLoadsComeFromTheFolder) {
    const std::string body = Body('a', 5000);
    server_.Set("/ships.bundle", Answer::Ok(body));
    Cache();
    const std::string address = server_.Url("/ships.bundle");

    auto first = LoadNow(address);
    ASSERT_TRUE(first && first->Ok()) << (first ? first->message : "no result");
    EXPECT_FALSE(first->fromCache);
    EXPECT_TRUE(*first->bytes == body);
    EXPECT_EQ(server_.Requests("/ships.bundle"), 1);
    const auto entries = EntryFiles();
    ASSERT_EQ(entries.size(), 1u) << Joined(ListFolder(cacheFolder_));
    EXPECT_TRUE(std::regex_match(entries[0], std::regex("[0-9a-f]{16}\\.entry"))) << entries[0];

    auto second = LoadNow(address);
    ASSERT_TRUE(second && second->Ok());
    EXPECT_TRUE(second->fromCache);
    EXPECT_TRUE(*second->bytes == body);
    EXPECT_EQ(server_.Requests("/ships.bundle"), 1) << "expected no request for a cached entry";

    // Another version is another entry.
    auto other = LoadNow(address, 1);
    ASSERT_TRUE(other && other->Ok());
    EXPECT_EQ(server_.Requests("/ships.bundle"), 2);

    // A new run finds the entries on disk.
    Cache();
    auto afterRestart = LoadNow(address);
    ASSERT_TRUE(afterRestart && afterRestart->Ok());
    EXPECT_TRUE(afterRestart->fromCache);
    EXPECT_EQ(server_.Requests("/ships.bundle"), 2);
    EXPECT_EQ(TakeProblems(), "");
}

TEST_F(DownloadCacheTest, LoadsAtTheSameTimeShareOneDownloadAndCancelLeavesTheOthers) {
    server_.Set("/b", Answer::Ok(Body('b', 20000)));
    Cache();
    const std::string address = server_.Url("/b");
    std::vector<CacheLoadResult> results(3);
    std::vector<platform::DownloadCache::LoadId> ids;
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(cache_->Load(address, 0, [&, i](const CacheLoadResult& r) {
            results[i] = r;
            ++calls;
        }));
    }
    // The second of three is not wanted any more.
    cache_->Cancel(ids[1]);
    ASSERT_TRUE(PumpUntil(engine_, [&] { return calls == 3; }));
    EXPECT_EQ(server_.Requests("/b"), 1) << "expected one download for three loads";
    EXPECT_TRUE(results[0].Ok() && results[2].Ok()) << results[0].message << results[2].message;
    EXPECT_EQ(results[0].bytes, results[2].bytes) << "expected the loads to share the bytes";
    EXPECT_EQ(results[1].error, DownloadError::Cancelled) << "got " << DownloadErrorName(results[1].error);
}

struct Damage {
    const char* name;
    void (*apply)(std::string& file);
};

const Damage kDamages[] = {
    {"truncated body", [](std::string& f) { f.erase(10, 40); }},
    {"cut at the end", [](std::string& f) { f.resize(f.size() - 5); }},
    {"garbled body byte", [](std::string& f) { f[100] ^= 0x20; }},
    {"garbled trailer", [](std::string& f) { f[f.size() - 10] ^= 0x01; }},
    {"empty file", [](std::string& f) { f.clear(); }},
};

TEST_F(DownloadCacheTest, DamagedEntryIsFoundOutAndFetchedAgain) {
    const std::string body = Body('d', 3000);
    server_.Set("/d", Answer::Ok(body));
    Cache();
    const std::string address = server_.Url("/d");
    ASSERT_TRUE(LoadNow(address)->Ok());
    int expectedRequests = 1;
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const auto entries = EntryFiles();
        ASSERT_EQ(entries.size(), 1u);
        const std::string path = cacheFolder_ + "/" + entries[0];
        std::string file = ReadFile(path);
        damage.apply(file);
        WriteFile(path, file);

        auto again = LoadNow(address);
        ++expectedRequests;
        ASSERT_TRUE(again && again->Ok()) << (again ? again->message : "no result");
        EXPECT_FALSE(again->fromCache) << "expected the damaged copy to be refused";
        EXPECT_TRUE(*again->bytes == body);
        EXPECT_EQ(server_.Requests("/d"), expectedRequests);
        const std::string problems = TakeProblems();
        EXPECT_NE(problems.find("damaged"), std::string::npos) << problems;
        EXPECT_NE(problems.find(address), std::string::npos) << problems;
        EXPECT_TRUE(LoadNow(address)->fromCache) << "expected the fresh copy to be kept";
    }
}

TEST_F(DownloadCacheTest, SizeCapRemovesTheLeastRecentlyUsedEntries) {
    for (const char* path : {"/a", "/b", "/c"}) {
        server_.Set(path, Answer::Ok(Body(path[1], 1000)));
    }
    // Room for two entries of about 1,060 bytes each, not three.
    Cache(2500);
    ASSERT_TRUE(LoadNow(server_.Url("/a"))->Ok());
    ASSERT_TRUE(LoadNow(server_.Url("/b"))->Ok());
    ASSERT_TRUE(LoadNow(server_.Url("/a"))->fromCache); // a is now the more recent
    ASSERT_TRUE(LoadNow(server_.Url("/c"))->Ok());

    EXPECT_TRUE(cache_->Contains(server_.Url("/a"), 0));
    EXPECT_FALSE(cache_->Contains(server_.Url("/b"), 0)) << "expected the least recently used entry to go";
    EXPECT_TRUE(cache_->Contains(server_.Url("/c"), 0));
    EXPECT_EQ(EntryFiles().size(), 2u) << Joined(ListFolder(cacheFolder_));
    EXPECT_LE(cache_->totalBytes(), 2500);
    EXPECT_TRUE(LoadNow(server_.Url("/a"))->fromCache);
    EXPECT_FALSE(LoadNow(server_.Url("/b"))->fromCache);
    EXPECT_EQ(server_.Requests("/b"), 2);

    // The order survives a restart: file times carry the last use (a, then b's new copy).
    Cache(2500);
    ASSERT_TRUE(LoadNow(server_.Url("/c"))->Ok());
    EXPECT_FALSE(cache_->Contains(server_.Url("/a"), 0)) << Joined(ListFolder(cacheFolder_));
    EXPECT_TRUE(cache_->Contains(server_.Url("/b"), 0));
    TakeProblems();
}

TEST_F(DownloadCacheTest, StartCleansWhatACrashLeftAndOnlyThenIsReady) {
    std::filesystem::create_directories(cacheFolder_);
    WriteFile(cacheFolder_ + "/partial-Xy12ab", "half a download");
    WriteFile(cacheFolder_ + "/notes.txt", "not ours");
    platform::DownloadCache::Settings settings;
    settings.folder = cacheFolder_;
    cache_ = std::make_unique<platform::DownloadCache>(Service(), settings);
    EXPECT_FALSE(cache_->ready()) << "expected the scan to run first";
    ASSERT_TRUE(PumpUntil(engine_, [&] { return cache_->ready(); }));
    EXPECT_EQ(Joined(ListFolder(cacheFolder_)), "[notes.txt]");

    // A Load made before the scan finished waits for it.
    server_.Set("/early", Answer::Ok("early"));
    cache_.reset();
    cache_ = std::make_unique<platform::DownloadCache>(Service(), settings);
    auto result = LoadNow(server_.Url("/early"));
    ASSERT_TRUE(result && result->Ok());
    EXPECT_EQ(*result->bytes, "early");
    platform::TakeLoggedProblems();
}

TEST_F(DownloadCacheTest, EntryNamesNeverComeFromTheAddress) {
    for (const char* address :
         {"https://host/../../etc/passwd", "https://host/a/b/c", "https://h/..%2f..%2f"}) {
        const std::string name = platform::CacheEntryFileName(address, 0);
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{16}\\.entry")))
            << address << " gave " << name;
    }
    EXPECT_NE(platform::CacheEntryFileName("https://h/x", 0), platform::CacheEntryFileName("https://h/x", 1));
    EXPECT_NE(platform::CacheEntryFileName("https://h/x", 0), platform::CacheEntryFileName("https://h/y", 0));
}

} // namespace
} // namespace nettest
