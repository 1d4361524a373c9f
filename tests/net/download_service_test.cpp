// The download service on its own: results reach the game in a frame hook on the main thread,
// cancelling stops a transfer for good, certificates are checked, and nothing is called back
// once the service is gone.
#include "net/NetTestSupport.h"
#include "platform/net/Crc32.h"

#include <thread>

namespace nettest {
namespace {

using platform::DownloadError;
using platform::DownloadProgress;
using platform::DownloadRequest;
using platform::DownloadResult;

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    }
    return s;
}

class DownloadServiceTest : public NetTest {};

TEST_F(DownloadServiceTest, BodyArrivesInAFrameHookOnTheMainThread) {
    const std::string body = Pattern(300000);
    server_.Set("/big", Answer::Ok(body));
    const auto mainThread = std::this_thread::get_id();
    auto result = std::make_shared<std::optional<DownloadResult>>();
    auto foreignCalls = std::make_shared<int>(0);
    DownloadRequest request;
    request.address = server_.Url("/big");
    Service().Start(
        request,
        [=](const DownloadResult& r) {
            *foreignCalls += std::this_thread::get_id() != mainThread;
            *result = r;
        },
        [=](const DownloadProgress&) { *foreignCalls += std::this_thread::get_id() != mainThread; });
    EXPECT_FALSE(result->has_value()) << "expected no result inside Start";

    // The worker may finish at any moment; only a frame hands the result over.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(result->has_value()) << "expected the result to wait for a frame";
    ASSERT_TRUE(PumpUntil(engine_, [&] { return result->has_value(); }));
    const DownloadResult& r = **result;
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.bytes, static_cast<std::int64_t>(body.size()));
    EXPECT_TRUE(r.body == body) << "expected the served bytes, got " << r.body.size() << " bytes";
    EXPECT_EQ(r.crc32, platform::Crc32(body));
    EXPECT_EQ(*foreignCalls, 0) << "expected every callback on the main thread";
    EXPECT_EQ(Service().RunningCount(), 0u);
}

TEST_F(DownloadServiceTest, CancelStopsProgressAndEndsWithCancelledOnce) {
    server_.Set("/slow", Answer::Stalling(std::string(4000, 's'), 100000));
    DownloadRequest request;
    request.address = server_.Url("/slow");
    std::vector<DownloadProgress> progress;
    std::vector<DownloadResult> results;
    const platform::DownloadId id = Service().Start(
        request, [&](const DownloadResult& r) { results.push_back(r); },
        [&](const DownloadProgress& p) { progress.push_back(p); });
    ASSERT_TRUE(PumpUntil(engine_, [&] { return !progress.empty() && progress.back().received == 4000; }))
        << "expected a progress report of the 4000 bytes sent";
    EXPECT_EQ(progress.back().received, 4000);
    EXPECT_EQ(progress.back().total, 100000);

    Service().Cancel(id);
    const size_t reportsAtCancel = progress.size();
    PumpUntil(
        engine_, [] { return false; }, 20);
    ASSERT_EQ(results.size(), 1u) << "expected exactly one result after Cancel";
    EXPECT_EQ(results[0].error, DownloadError::Cancelled) << "got " << DownloadErrorName(results[0].error);
    EXPECT_NE(results[0].message.find(request.address), std::string::npos) << results[0].message;
    EXPECT_EQ(progress.size(), reportsAtCancel) << "expected no progress after Cancel";
    EXPECT_FALSE(Service().Running(id));
}

TEST_F(DownloadServiceTest, UntrustedCertificateIsRefused) {
    server_.Set("/x", Answer::Ok("secret"));
    // The build's own settings: the test certificate is not trusted.
    platform::DownloadService strict;
    engine_.AddService(&strict);
    std::optional<DownloadResult> result;
    DownloadRequest request;
    request.address = server_.Url("/x");
    strict.Start(request, [&](const DownloadResult& r) { result = r; });
    const bool arrived = PumpUntil(engine_, [&] { return result.has_value(); });
    engine_.RemoveService(&strict);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(result->error, DownloadError::Certificate)
        << "got " << DownloadErrorName(result->error) << ": " << result->message;
    EXPECT_TRUE(result->body.empty());
}

TEST_F(DownloadServiceTest, NothingIsCalledAfterTheServiceIsGone) {
    server_.Set("/slow", Answer::Stalling("abc", 1000));
    auto calls = std::make_shared<int>(0);
    DownloadRequest request;
    request.address = server_.Url("/slow");
    Service().Start(
        request, [calls](const DownloadResult&) { ++*calls; },
        [calls](const DownloadProgress&) { ++*calls; });
    ASSERT_TRUE(PumpUntil(engine_, [&] { return server_.Requests("/slow") == 1; }));
    engine_.RemoveService(service_.get());
    service_.reset();
    const int callsBefore = *calls;
    PumpUntil(
        engine_, [] { return false; }, 10);
    EXPECT_EQ(*calls, callsBefore) << "expected no callback once the service was destroyed";
}

TEST_F(DownloadServiceTest, AddressesForLogsHideCredentials) {
    DownloadRequest request;
    request.address = "http://player:hunter2@example.com/ships";
    std::optional<DownloadResult> result;
    Service().Start(request, [&](const DownloadResult& r) { result = r; });
    ASSERT_TRUE(PumpUntil(engine_, [&] { return result.has_value(); }));
    EXPECT_EQ(result->error, DownloadError::RefusedScheme);
    EXPECT_EQ(result->message.find("hunter2"), std::string::npos) << result->message;
    EXPECT_NE(result->message.find("example.com/ships"), std::string::npos) << result->message;
}

TEST_F(DownloadServiceTest, RedirectToHttpsIsFollowed) {
    server_.Set("/moved", Answer::RedirectTo(server_.Url("/here")));
    server_.Set("/here", Answer::Ok("arrived"));
    std::optional<DownloadResult> result;
    DownloadRequest request;
    request.address = server_.Url("/moved");
    Service().Start(request, [&](const DownloadResult& r) { result = r; });
    ASSERT_TRUE(PumpUntil(engine_, [&] { return result.has_value(); }));
    ASSERT_TRUE(result->Ok()) << result->message;
    EXPECT_EQ(result->body, "arrived");
    EXPECT_EQ(server_.Requests("/here"), 1);
}

} // namespace
} // namespace nettest
