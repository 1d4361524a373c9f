// The rate link chosen by the running platform, with the store identities filled in from the
// settings, and what a bad or missing entry gives: no address, and an error naming the key.
#include "frontend/StoreLinks.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using game::StoreLinks;
using platform::RuntimePlatform;

// Runs StoreLinks inside an engine whose platform the test fixes, and compares the rate address
// and the reward answer with what the settings should give. Each test writes a temporary project
// and a settings.json, builds an Engine around these stub services, opens the content and only
// then asks StoreLinks. Those calls are static and take no engine, so the platform and settings
// have to be in place before them.
class FixedPlatform final : public platform::SystemServices {
public:
    explicit FixedPlatform(RuntimePlatform p) : platform_(p) {}
    bool OpenURL(const std::string&) override { return true; }
    void Quit() override {}
    bool QuitRequested() const override { return false; }
    RuntimePlatform Platform() const override { return platform_; }

private:
    RuntimePlatform platform_;
};

// The braces refer to other keys of the same store object: {appStoreId} is replaced by 123, so the
// review address holds id123.
constexpr const char* kStore = R"({"store": {"appStoreId": "123", "androidPackage": "org.example.sea",
    "appStoreReviewUrl": "https://apps.example/app/id{appStoreId}?action=write-review",
    "googlePlayUrl": "https://play.example/details?id={androidPackage}"}})";

TEST(StoreLinks, TheRunningPlatformChoosesTheStore) {
    struct Case {
        RuntimePlatform platform;
        const char* url;
        bool reward;
    };
    // Desktop and Web are expected to share Android's address and reward; the iPhone case alone
    // expects no reward.
    for (Case c : {Case{RuntimePlatform::IPhone, "https://apps.example/app/id123?action=write-review", false},
                   Case{RuntimePlatform::Android, "https://play.example/details?id=org.example.sea", true},
                   Case{RuntimePlatform::Desktop, "https://play.example/details?id=org.example.sea", true},
                   Case{RuntimePlatform::Web, "https://play.example/details?id=org.example.sea", true}}) {
        // Content and engine are made anew in each round, because the platform is handed over in
        // the engine's constructor.
        testing_support::TempContent content;
        content.WriteProject();
        content.Write("settings.json", kStore);
        platform::Engine engine(nullptr, std::make_unique<FixedPlatform>(c.platform));
        ASSERT_TRUE(engine.OpenContent(content.Dir()));
        EXPECT_EQ(StoreLinks::RateUrl(), c.url) << platform::PlatformName(c.platform);
        EXPECT_EQ(StoreLinks::CanRewardForRating(), c.reward) << platform::PlatformName(c.platform);
    }
}

TEST(StoreLinks, AMissingAddressGivesNoneAndNamesTheKey) {
    testing_support::TempContent content;
    content.WriteProject();
    // The 7 is there for its wrong type and googlePlayUrl is left out, so a single RateUrl() call
    // has to report two keys.
    content.Write("settings.json", R"({"store": {"androidPackage": 7}})");
    platform::Engine engine(nullptr, std::make_unique<FixedPlatform>(RuntimePlatform::Android));
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    // Empties the log of anything reported while opening, so that the lines gathered below come
    // from RateUrl().
    platform::TakeLoggedProblems();
    EXPECT_EQ(StoreLinks::RateUrl(), "");
    std::string logged;
    for (const auto& line : platform::TakeLoggedProblems()) {
        logged += line.text + "\n";
    }
    EXPECT_NE(logged.find("settings.json: store.googlePlayUrl: expected text, found none"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("settings.json: store.androidPackage: expected text, got 7"), std::string::npos)
        << logged;
}

} // namespace
