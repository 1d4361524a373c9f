// Which addresses the game may open, and what the backends do with the others.
#include "platform/log/Log.h"
#include "platform/system/SystemServices.h"

#include <gtest/gtest.h>
#include <string>

namespace platform {
namespace {

// Drives the address check, the log escaping and two service backends through small, fixed inputs.
// A table of addresses goes to the check alone. The fixture tests then pass addresses to OpenURL
// and read the resulting warnings back from the log. That log outlives each service object, so a
// step has to take the problems it caused before the next step runs, or the counts would mix.
struct UrlCase {
    // Held as std::string because one row contains a NUL byte. That row passes an explicit length,
    // since building it from a plain C string would stop at the NUL and test a different address.
    std::string url;
    bool safe;
};

// Refused rows cover the scheme, a missing host, spaces and control bytes, invisible or
// direction-changing characters, and broken UTF-8. The accepted row with é shows that bytes above
// 0x7f are not refused as such.
const UrlCase kUrlCases[] = {
    {"https://example.com", true},
    {"https://example.com/privacy?lang=en#top", true},
    {"HTTPS://EXAMPLE.COM/", true},
    {"HtTpS://example.com", true},
    {"https://example.com:8443/x", true},
    {"https://user@example.com/", true},
    {"https://[::1]/", true},
    {"https://example.com/caf\xc3\xa9", true}, // UTF-8 é
    {"http://example.com", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"-https://example.com", false},
    {"--help", false},
    {"https//example.com", false},
    {"https:/example.com", false},
    {"", false},
    {"https://", false},
    {"https:///path", false},
    {"https://?q=1", false},
    {"https://#frag", false},
    {"https://user@/", false},
    {"https://:443/", false},
    {"https://[]/", false},
    {" https://example.com", false},
    {"https://exa mple.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n", false},
    {"https://example.com/\r\nX: y", false},
    {"https://example.com/\tx", false},
    {"https://example.com/\x7f", false},
    {std::string("https://example.com/\0x", 21), false},
    {"https://example.com/\xc2\xa0", false},     // no-break space
    {"https://example.com/\xe2\x80\xae", false}, // right-to-left override
    {"https://example.com/\xe3\x80\x80", false}, // ideographic space
    {"https://example.com/\xff", false},         // not UTF-8
    {"https://example.com/\xc3", false},         // truncated UTF-8
};

TEST(IsSafeHttpsUrl, AcceptsOnlyPlainHttpsAddresses) {
    for (const UrlCase& c : kUrlCases) {
        // EXPECT rather than ASSERT lets the loop go on, so one run reports all wrong rows. The
        // address is printed through UrlForLog because some rows hold control bytes.
        EXPECT_EQ(IsSafeHttpsUrl(c.url), c.safe)
            << UrlForLog(c.url) << ": expected " << (c.safe ? "safe" : "refused") << ", got the opposite";
    }
}

TEST(UrlForLog, CannotForgeLogLines) {
    const std::string logged = UrlForLog("https://x.com/\n[error] fake \"line\"\x1b[2J");
    EXPECT_EQ(logged.find('\n'), std::string::npos) << logged;
    EXPECT_EQ(logged.find('\x1b'), std::string::npos) << logged;
    // The newline (0x0a), the inner quotes (0x22) and the escape byte (0x1b) each become a
    // four-character \xNN sequence. The only raw quotes left are the outer pair, so a reader can
    // tell where the address ends.
    EXPECT_EQ(logged, "\"https://x.com/\\x0a[error] fake \\x22line\\x22\\x1b[2J\"");

    // The address is 5020 bytes long, so a result under 300 means it was shortened.
    const std::string longUrl = "https://example.com/" + std::string(5000, 'a');
    EXPECT_LT(UrlForLog(longUrl).size(), 300u);
}

class SystemServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEcho(false);
        // The returned problems are dropped on purpose. Leftovers from an earlier test would
        // otherwise be counted by the first OnlyWarning.
        TakeLoggedProblems();
    }
    void TearDown() override { SetLogEcho(true); }

    // The single warning logged since the last look, or a description of what was there instead.
    static std::string OnlyWarning() {
        // Taking the problems also removes them, so call this once per step and keep the result if
        // several checks need it.
        const std::vector<LogLine> problems = TakeLoggedProblems();
        if (problems.size() != 1 || problems[0].level != LogLevel::Warning) {
            // The failure comes back as text, not as a test failure. It makes a search for the
            // address fail, but it would pass a check that something is absent, so callers look
            // for expected text too.
            return "expected exactly one warning, got " + std::to_string(problems.size()) + " problems";
        }
        return problems[0].text;
    }
};

TEST_F(SystemServicesTest, RecordingKeepsOpenedAndRefusedApart) {
    RecordingSystemServices services;
    EXPECT_TRUE(services.OpenURL("https://example.com/a"));
    EXPECT_TRUE(TakeLoggedProblems().empty()) << "opening a safe address is not a problem";

    EXPECT_FALSE(services.OpenURL("javascript:alert(1)"));
    EXPECT_NE(OnlyWarning().find("javascript:alert(1)"), std::string::npos)
        << "the warning names the address";

    EXPECT_FALSE(services.OpenURL("https://example.com/\nsecond line"));
    const std::string warning = OnlyWarning();
    EXPECT_NE(warning.find("second line"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos) << "expected the newline escaped, got " << warning;

    EXPECT_TRUE(services.OpenURL("HTTPS://example.com/b"));
    // Addresses are kept exactly as passed in and in call order; the capital HTTPS is not lowered.
    EXPECT_EQ(services.OpenedUrls(),
              (std::vector<std::string>{"https://example.com/a", "HTTPS://example.com/b"}));
    // The list holds the raw newline, while the logged warning above holds the escaped form.
    EXPECT_EQ(services.RefusedUrls(),
              (std::vector<std::string>{"javascript:alert(1)", "https://example.com/\nsecond line"}));
}

TEST_F(SystemServicesTest, RecordingQuitAndPlatform) {
    RecordingSystemServices services;
    EXPECT_FALSE(services.QuitRequested());
    // Here quitting only sets a flag, so the test carries on and can read it.
    services.Quit();
    EXPECT_TRUE(services.QuitRequested());
    EXPECT_EQ(services.Platform(), RuntimePlatform::Headless);
}

// Only refusals are exercised here: a safe address would start a real browser.
TEST_F(SystemServicesTest, DesktopRefusesUnsafeAddressesBeforeSpawning) {
    DesktopSystemServices services;
    // Each entry must be one the check refuses. A leading dash matters because a launched program
    // could take such an argument for an option.
    for (const char* url : {"http://example.com", "-https://example.com", "file:///etc/passwd", ""}) {
        EXPECT_FALSE(services.OpenURL(url)) << url;
        const std::string warning = OnlyWarning();
        // The warning carries the escaped, quoted form, so the search text goes through UrlForLog
        // too.
        EXPECT_NE(warning.find(UrlForLog(url)), std::string::npos)
            << "expected the warning to name " << UrlForLog(url) << ", got " << warning;
    }
    EXPECT_EQ(services.Platform(), RuntimePlatform::Desktop);
}

TEST(PlatformName, NamesEveryPlatform) {
    // Names are std::string so that EXPECT_EQ compares characters, not pointers.
    const std::pair<RuntimePlatform, std::string> cases[] = {{RuntimePlatform::Desktop, "Desktop"},
                                                             {RuntimePlatform::Headless, "Headless"},
                                                             {RuntimePlatform::Web, "Web"},
                                                             {RuntimePlatform::Android, "Android"},
                                                             {RuntimePlatform::IPhone, "IPhone"}};
    for (const auto& [platform, name] : cases) {
        EXPECT_EQ(PlatformName(platform), name);
    }
    // 99 matches no platform, so this reaches the fallback name.
    EXPECT_STREQ(PlatformName(static_cast<RuntimePlatform>(99)), "Unknown");
}

} // namespace
} // namespace platform
