// Every way a download can fail, through the cache: each ends in one clear error naming the
// address, leaves no entry and no partial file in the cache folder, and writes nothing beside it.
#include "net/NetTestSupport.h"

#include <cctype>
#include <functional>

namespace nettest {
namespace {

using platform::CacheLoadResult;
using platform::DownloadError;

struct Fault {
    const char* name;
    std::function<std::string(TlsTestServer&)> setUp; // makes the answer, gives the address to load
    std::function<void(platform::DownloadLimits&)> limits;
    DownloadError expected;
    const char* saying; // a piece of the message beside the address
    bool cancelMidway = false;
};

std::string Serve(TlsTestServer& s, const std::string& path, Answer answer) {
    s.Set(path, std::move(answer));
    return s.Url(path);
}

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {"404", [](TlsTestServer& s) { return Serve(s, "/missing", Answer::WithStatus(404)); }, nullptr,
         DownloadError::HttpStatus, "404"},
        {"500", [](TlsTestServer& s) { return Serve(s, "/broken", Answer::WithStatus(500)); }, nullptr,
         DownloadError::HttpStatus, "500"},
        {"connection refused",
         [](TlsTestServer&) {
             return "https://127.0.0.1:" + std::to_string(TlsTestServer::ClosedPort()) + "/x";
         },
         nullptr, DownloadError::ConnectionFailed, "could not reach"},
        {"stalled", [](TlsTestServer& s) { return Serve(s, "/stall", Answer::Stalling("", 5000)); },
         [](platform::DownloadLimits& l) { l.stallSeconds = 0.3; }, DownloadError::Stalled,
         "no data arrived for 0.3 s"},
        {"stalled midway",
         [](TlsTestServer& s) { return Serve(s, "/stall2", Answer::Stalling(std::string(700, 'p'), 5000)); },
         [](platform::DownloadLimits& l) { l.stallSeconds = 0.3; }, DownloadError::Stalled, "no data"},
        {"larger than the limit, with a length",
         [](TlsTestServer& s) { return Serve(s, "/huge", Answer::Ok(std::string(4000, 'h'))); },
         [](platform::DownloadLimits& l) { l.maxBytes = 1000; }, DownloadError::TooLarge, "1000 bytes"},
        {"larger than the limit, without a length",
         [](TlsTestServer& s) { return Serve(s, "/huge2", Answer::Ok(std::string(4000, 'h'), false)); },
         [](platform::DownloadLimits& l) { l.maxBytes = 1000; }, DownloadError::TooLarge, "1000 bytes"},
        {"cut off",
         [](TlsTestServer& s) { return Serve(s, "/cut", Answer::Cut(std::string(600, 'c'), 2000)); }, nullptr,
         DownloadError::CutOff, "600 of 2000"},
        {"redirect to http",
         [](TlsTestServer& s) {
             return Serve(s, "/to-http", Answer::RedirectTo("http://127.0.0.1:1/plain"));
         },
         nullptr, DownloadError::RefusedScheme, "http://127.0.0.1:1/plain"},
        {"redirect to a file",
         [](TlsTestServer& s) { return Serve(s, "/to-file", Answer::RedirectTo("file:///etc/passwd")); },
         nullptr, DownloadError::RefusedScheme, "file:///etc/passwd"},
        {"redirect loop",
         [](TlsTestServer& s) { return Serve(s, "/loop", Answer::RedirectTo(s.Url("/loop"))); }, nullptr,
         DownloadError::TooManyRedirects, "redirects"},
        {"not https",
         [](TlsTestServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()) + "/plain"; }, nullptr,
         DownloadError::RefusedScheme, "only https"},
        {"a file address", [](TlsTestServer&) { return std::string("file:///etc/hostname"); }, nullptr,
         DownloadError::RefusedScheme, "only https"},
        {"cancelled midway",
         [](TlsTestServer& s) { return Serve(s, "/slow", Answer::Stalling(std::string(900, 's'), 5000)); },
         nullptr, DownloadError::Cancelled, "cancelled", true},
    };
    return faults;
}

class DownloadFaultTest : public NetTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DownloadFaultTest, EndsInAClearErrorAndLeavesNothingBehind) {
    const Fault& fault = Faults()[GetParam()];
    platform::DownloadLimits limits;
    if (fault.limits) {
        fault.limits(limits);
    }
    Cache(1 << 20, limits);
    const std::string address = fault.setUp(server_);
    const int requestsBefore = server_.TotalRequests();

    auto result = std::make_shared<std::optional<CacheLoadResult>>();
    auto progressed = std::make_shared<bool>(false);
    const auto id = cache_->Load(
        address, 0, [result](const CacheLoadResult& r) { *result = r; },
        [progressed](const platform::DownloadProgress&) { *progressed = true; });
    if (fault.cancelMidway) {
        ASSERT_TRUE(PumpUntil(engine_, [&] { return *progressed; })) << "expected bytes to arrive first";
        cache_->Cancel(id);
    }
    ASSERT_TRUE(PumpUntil(engine_, [&] { return result->has_value(); })) << "expected a result";
    const CacheLoadResult& r = **result;
    EXPECT_EQ(r.error, fault.expected) << "expected " << DownloadErrorName(fault.expected) << ", got "
                                       << DownloadErrorName(r.error) << ": " << r.message;
    EXPECT_NE(r.message.find(address), std::string::npos) << "expected the address in: " << r.message;
    EXPECT_NE(r.message.find(fault.saying), std::string::npos)
        << "expected \"" << fault.saying << "\" in: " << r.message;
    EXPECT_FALSE(r.bytes) << "expected no bytes";
    if (fault.expected == DownloadError::RefusedScheme && address.rfind("https", 0) != 0) {
        EXPECT_EQ(server_.TotalRequests(), requestsBefore) << "expected no request for a refused address";
    }

    EXPECT_EQ(Joined(ListFolder(cacheFolder_)), "[]") << "expected an empty cache folder";
    EXPECT_EQ(Joined(ListFolder(root_)), "[cache]") << "expected nothing beside the cache folder";
    EXPECT_FALSE(cache_->Contains(address, 0));
    TakeProblems();
}

std::string FaultName(const ::testing::TestParamInfo<size_t>& info) {
    std::string name;
    for (char c : std::string(Faults()[info.param].name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest, ::testing::Range<size_t>(0, Faults().size()), FaultName);

} // namespace
} // namespace nettest
