// The ad-mediation service with its local provider, run through the engine loop with a real
// interface service: readiness on real time, the sponsor panel and its close button, the
// completed event delivered once from a frame, the consent dialogue, and its settings.
#include "ads/AdTestSupport.h"
#include "platform/ads/AdManager.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/ads/LocalAdProvider.h"
#include "platform/ads/SponsorPanel.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

namespace {

using adtest::AdScene;
using platform::GameObject;
using platform::ads::AdManager;
using platform::ads::AdManagerHandle;
using platform::ads::AdType;
using platform::ads::ConsentFlow;

constexpr const char* kPolicy = "https://example.org/privacy";

// Index 0 is the single id that Settings supplies. The handle comes back before a frame has run,
// so tests must run frames before they expect a video.
AdManagerHandle Build(AdScene& s, bool consent = true) {
    return s.ads.CreateManagerBuilder()
        .WithManagerIdAt(0)
        .WithConsentFlow(ConsentFlow(consent).SetPrivacyPolicyUrl(kPolicy))
        .Initialize();
}

// A missing object or Text yields a message with the path, so a failed comparison shows what was
// absent and no null is dereferenced.
std::string TextAt(AdScene& s, const std::string& path) {
    GameObject* o = s.At(path);
    auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
}

// Counts the completed events and the frame each one arrived in.
struct Completions {
    std::vector<int64_t> frames;
    void Subscribe(AdScene& s, AdManager& m) {
        // The callback holds a pointer to this object and a reference to the scene, so both must
        // stay in place for as long as frames run.
        m.OnRewardedCompleted([this, &s] { frames.push_back(s.engine.time().frameCount); });
    }
};

// Videos must play and load on at any time scale: the game pauses or slows down under them.
class AdMediationTimeScale : public ::testing::TestWithParam<float> {};

TEST_P(AdMediationTimeScale, ReadyAfterTheDelayAndTheVideoEndsOnRealTime) {
    AdScene s;
    platform::Time::SetTimeScale(GetParam());
    AdManagerHandle cas = Build(s);
    ASSERT_TRUE(cas);
    EXPECT_FALSE(cas->IsReadyAd(AdType::Rewarded)) << "ready at once";
    // This is 178 frames at 60 a second, two short of the 180 that make 3 s; the next call
    // supplies the missing two.
    s.RunSeconds(3 - 2.0 / 60);
    EXPECT_FALSE(cas->IsReadyAd(AdType::Rewarded)) << "ready before 3 s";
    s.RunSeconds(2.0 / 60);
    ASSERT_TRUE(cas->IsReadyAd(AdType::Rewarded)) << "expected ready after 3 s of real time";
    EXPECT_FALSE(cas->IsReadyAd(AdType::Interstitial));

    Completions done;
    done.Subscribe(s, *cas.get());
    cas->ShowAd(AdType::Rewarded);
    // 300 frames, exactly the video's length. The count must be 1, so both a missing and a doubled
    // event fail.
    s.RunSeconds(5);
    EXPECT_EQ(done.frames.size(), 1u) << "the video runs 5 s of real time";
    EXPECT_EQ(TextAt(s, "AdSponsorCanvas/Panel/Countdown"), "Reward earned!");
    EXPECT_EQ(adtest::Problems(), "");
}

// On scaled time, 180 frames would amount to 0.03 s at 0.01 and to nothing at 0, so a service that
// used it would never become ready in this test.
INSTANTIATE_TEST_SUITE_P(Scales, AdMediationTimeScale, ::testing::Values(1.0f, 0.01f, 0.0f));

TEST(AdMediation, ShowingCoversTheScreenWithTheSponsorPanelThatSurvivesSceneChanges) {
    AdScene s;
    // A game button under the panel, filling the screen.
    GameObject* hud = s.MakeCanvas("Hud", 10);
    GameObject* under = s.Panel(hud, "Under", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Counts the clicks that get through the sponsor panel to the game's button.
    int underClicks = 0;
    under->AddComponent<platform::Button>()->AddClickListener([&] { ++underClicks; });

    AdManagerHandle cas = Build(s);
    s.RunSeconds(3);
    ASSERT_TRUE(cas->IsReadyAd(AdType::Rewarded));
    cas->ShowAd(AdType::Rewarded);
    EXPECT_FALSE(cas->IsReadyAd(AdType::Rewarded)) << "no second video while one plays";

    for (const char* path : {"AdSponsorCanvas", "AdSponsorCanvas/Backdrop", "AdSponsorCanvas/Panel",
                             "AdSponsorCanvas/Panel/Title", "AdSponsorCanvas/Panel/Video",
                             "AdSponsorCanvas/Panel/Video/Progress/Fill", "AdSponsorCanvas/Panel/Countdown",
                             "AdSponsorCanvas/Panel/Close"}) {
        EXPECT_NE(s.At(path), nullptr) << "expected an object at " << path;
    }
    // PressClose in the test support spells this path out, so the constant and the helper must
    // agree.
    EXPECT_EQ(std::string(platform::ads::SponsorPanel::kClosePath), "AdSponsorCanvas/Panel/Close");
    EXPECT_EQ(TextAt(s, "AdSponsorCanvas/Panel/Title"), "Sponsored");
    EXPECT_EQ(TextAt(s, "AdSponsorCanvas/Panel/Countdown"), "Reward in 5 s");
    // With 3.5 s left the text must read 4, so a countdown that cut off the fraction would fail
    // here.
    s.RunSeconds(1.5);
    EXPECT_EQ(TextAt(s, "AdSponsorCanvas/Panel/Countdown"), "Reward in 4 s");

    s.Tap(uitest::UiScene::Centre(under));
    EXPECT_EQ(underClicks, 0) << "the backdrop must take touches meant for the game";

    // The new scene is empty, so the panel can be found afterwards only if it was kept across the
    // load.
    s.ChangeScene();
    s.Frame();
    EXPECT_NE(s.At("AdSponsorCanvas/Panel/Close"), nullptr) << "the panel must survive a scene change";
    EXPECT_TRUE(s.PressClose()) << "the close button is on top and pressable";
    s.Frame();
    EXPECT_EQ(s.At("AdSponsorCanvas"), nullptr) << "closing removes the panel";
    EXPECT_EQ(adtest::Problems(), "");
}

TEST(AdMediation, WatchingToTheEndFiresTheEventOnceFromAFrameAndReadinessReturns) {
    AdScene s;
    AdManagerHandle cas = Build(s);
    Completions done;
    done.Subscribe(s, *cas.get());
    s.RunSeconds(3);
    cas->ShowAd(AdType::Rewarded);
    EXPECT_TRUE(done.frames.empty()) << "never from inside Show";

    const int64_t start = s.engine.time().frameCount;
    // 299 frames, one short of the end. The single frame after it is number 300 from `start`,
    // which pins the event to that exact frame.
    s.RunSeconds(5 - 1.0 / 60);
    EXPECT_TRUE(done.frames.empty()) << "rewarded before the video's end";
    s.Frame();
    ASSERT_EQ(done.frames.size(), 1u);
    EXPECT_EQ(done.frames[0], start + 300) << "expected the frame in which the 5 s ran out";

    // Four seconds is longer than the 3 s load delay. If loading began at the video's end instead
    // of at the close, the readiness check after the close would find a video and fail.
    s.RunSeconds(4);
    EXPECT_EQ(done.frames.size(), 1u) << "the panel waits for its close button and fires no more";
    ASSERT_NE(s.At("AdSponsorCanvas"), nullptr);
    ASSERT_TRUE(s.PressClose());
    s.Frame();
    EXPECT_EQ(s.At("AdSponsorCanvas"), nullptr);
    EXPECT_FALSE(cas->IsReadyAd(AdType::Rewarded)) << "the next video loads after the close";
    s.RunSeconds(3);
    EXPECT_TRUE(cas->IsReadyAd(AdType::Rewarded)) << "expected ready 3 s after the close";
    EXPECT_EQ(done.frames.size(), 1u);
}

TEST(AdMediation, ClosingEarlyOrLosingThePanelGivesNoReward) {
    AdScene s;
    AdManagerHandle cas = Build(s);
    Completions done;
    done.Subscribe(s, *cas.get());
    s.RunSeconds(3);

    cas->ShowAd(AdType::Rewarded);
    s.RunSeconds(2);
    ASSERT_TRUE(s.PressClose());
    // Long enough for the 3 s of video left to run out, which would expose a late reward, and for
    // the next video to load, which the second half of the test needs.
    s.RunSeconds(10);
    EXPECT_TRUE(done.frames.empty()) << "closed after 2 of 5 s";
    EXPECT_EQ(s.At("AdSponsorCanvas"), nullptr);

    // Something else removes the panel: treated as closed, and the provider carries on.
    ASSERT_TRUE(cas->IsReadyAd(AdType::Rewarded));
    cas->ShowAd(AdType::Rewarded);
    s.Frame();
    // Destroys the canvas directly, without the close button, so the provider has to notice the
    // loss by itself.
    s.engine.world().DestroyNow(*s.At("AdSponsorCanvas"));
    // Six seconds outlasts both the 5 s video and the 3 s reload, so a reward still counting down
    // would have arrived and a new video must be ready.
    s.RunSeconds(6);
    EXPECT_TRUE(done.frames.empty());
    EXPECT_TRUE(cas->IsReadyAd(AdType::Rewarded));
}

TEST(AdMediation, ShowingWithoutAReadyVideoShowsNothingAndSaysSo) {
    AdScene s;
    AdManagerHandle cas = Build(s);
    // No time has passed since Build, so the 3 s delay still holds. The test learns of the refusal
    // from the log.
    cas->ShowAd(AdType::Rewarded);
    s.Frame();
    EXPECT_EQ(s.At("AdSponsorCanvas"), nullptr);
    EXPECT_NE(adtest::Problems().find("no rewarded video could be shown"), std::string::npos);
}

// The dialogue needs three things at once: a region that requires it, an enabled flow and no
// earlier answer. Beside the case that meets them all, the others each change one condition.
struct ConsentCase {
    const char* name;
    bool regionRequires;
    bool flowEnabled;
    bool answeredBefore;
    bool dialogue;
};

class AdConsent : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(AdConsent, TheDialogueAppearsOnlyWhereAndWhenItIsNeeded) {
    const ConsentCase& c = GetParam();
    AdScene s(adtest::Settings(c.regionRequires));
    if (c.answeredBefore) {
        // Written before Build, as an earlier run would have left it in the store.
        s.engine.prefs().SetInt(platform::ads::LocalAdProvider::kConsentShownKey, 1);
    }
    AdManagerHandle cas = Build(s, c.flowEnabled);
    s.Frame();
    EXPECT_EQ(s.At("AdConsentCanvas/Panel/Accept") != nullptr, c.dialogue);
    s.RunSeconds(3);
    // Nobody answers here, so where the dialogue shows, the video must still be missing after 3 s;
    // in the other cases it has loaded by then.
    EXPECT_EQ(cas->IsReadyAd(AdType::Rewarded), !c.dialogue) << "no advert loads before the answer";
}

INSTANTIATE_TEST_SUITE_P(Cases, AdConsent,
                         ::testing::Values(ConsentCase{"Required", true, true, false, true},
                                           ConsentCase{"NotRequiredHere", false, true, false, false},
                                           ConsentCase{"FlowOff", true, false, false, false},
                                           ConsentCase{"AnsweredInAnEarlierRun", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdConsent, TheLinkOpensInTheBrowserAndAcceptingIsRemembered) {
    AdScene s(adtest::Settings(true));
    AdManagerHandle cas = Build(s);
    s.Frame();
    ASSERT_NE(s.At(platform::ads::ConsentDialog::kPrivacyPolicyPath), nullptr);
    // A higher sort order puts the consent dialogue above a sponsor panel.
    EXPECT_GT(s.At("AdConsentCanvas")->GetComponent<platform::Canvas>()->sortOrder,
              platform::ads::SponsorPanel::kSortOrder);

    EXPECT_TRUE(s.ui.Click(*s.At(platform::ads::ConsentDialog::kPrivacyPolicyPath)));
    // A cast to a reference throws if the engine runs on other system services, so the test fails
    // here and does not read a null pointer.
    auto& system = dynamic_cast<platform::RecordingSystemServices&>(s.engine.system());
    EXPECT_EQ(system.OpenedUrls(), std::vector<std::string>{kPolicy});
    s.Frame();
    EXPECT_NE(s.At("AdConsentCanvas"), nullptr) << "the link does not answer the dialogue";
    EXPECT_FALSE(s.engine.prefs().HasKey("AdsConsentShown"));

    EXPECT_TRUE(s.ui.Click(*s.At(platform::ads::ConsentDialog::kAcceptPath)));
    s.Frame();
    EXPECT_EQ(s.At("AdConsentCanvas"), nullptr);
    // The key is written out instead of taken from the provider's constant, so renaming the stored
    // key, which would forget earlier answers, fails here.
    EXPECT_EQ(s.engine.prefs().GetInt("AdsConsentShown", 0), 1);
    // The delay counts from the answer: nothing was loading while the dialogue was open.
    s.RunSeconds(3);
    EXPECT_TRUE(cas->IsReadyAd(AdType::Rewarded)) << "expected ready 3 s after the answer";

    // A later start on the same preference store does not ask again.
    AdManagerHandle again = Build(s);
    s.Frame();
    EXPECT_EQ(s.At("AdConsentCanvas"), nullptr);
    EXPECT_EQ(adtest::Problems(), "");
}

TEST(AdConsent, WithoutAPolicyLinkOnlyTheAcceptButtonIsOffered) {
    AdScene s(adtest::Settings(true));
    // The returned handle is dropped at once, yet the dialogue must still appear, so the manager
    // may not depend on a caller holding its handle.
    s.ads.CreateManagerBuilder().WithConsentFlow(ConsentFlow(true)).Initialize();
    s.Frame();
    EXPECT_EQ(s.At(platform::ads::ConsentDialog::kPrivacyPolicyPath), nullptr);
    EXPECT_NE(s.At(platform::ads::ConsentDialog::kAcceptPath), nullptr);
    EXPECT_NE(adtest::Problems().find("no privacy-policy link"), std::string::npos);
}

TEST(AdMediation, AnIdIndexOutsideTheListIsLoggedAndNeverServes) {
    AdScene s;
    // Settings lists one id, so 0 is the only valid index and 1 is the first one past the end.
    AdManagerHandle cas = s.ads.CreateManagerBuilder().WithManagerIdAt(1).Initialize();
    ASSERT_TRUE(cas) << "a handle comes back at once, as with any index";
    EXPECT_NE(adtest::Problems().find("manager id index 1 is outside ads.managerIds"), std::string::npos);
    // Runs past the 3 s delay, so a video that is still missing is refused and not merely late.
    s.RunSeconds(4);
    EXPECT_FALSE(cas->IsReadyAd(AdType::Rewarded));
}

TEST(AdMediation, AHandleReadsUnsetOnceItsServiceIsGoneOrAnotherEngineRuns) {
    // A plain UiScene is used so that the service can be destroyed in an inner scope while its
    // engine lives on.
    uitest::UiScene first;
    AdManagerHandle cas;
    {
        platform::ads::AdMediation ads(first.engine, adtest::Settings());
        EXPECT_EQ(platform::ads::AdMediation::Current(), &ads);
        cas = ads.CreateManagerBuilder().Initialize();
        EXPECT_TRUE(cas);
        {
            // Constructing an engine makes it the current one. The handle reads unset although its
            // own service still exists, and is valid again once the first engine is made current.
            platform::Engine second;
            EXPECT_FALSE(cas) << "another engine is current";
            EXPECT_EQ(platform::ads::AdMediation::Current(), nullptr);
        }
        first.engine.MakeCurrent();
        EXPECT_TRUE(cas);
    }
    EXPECT_FALSE(cas) << "its service is gone";
    first.Frame(); // nothing of the service may be left in the frame
}

// `ads` is the raw JSON placed under the "ads" key; the members after `field` are the values
// expected once bad ones have been replaced.
struct SettingsCase {
    const char* name;
    const char* ads;
    const char* field; // expected in the message; "" for no error
    float readyDelay;
    float video;
    bool consent;
    const char* firstId;
};

class AdSettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AdSettingsFile, BadValuesAreNamedAndFallBackToTheDefaults) {
    const SettingsCase& c = GetParam();
    testing_support::TempContent content;
    content.WriteProject();
    content.Write("settings.json", std::string("{\"ads\": ") + c.ads + "}");
    platform::Content opened;
    ASSERT_TRUE(opened.Open(content.Dir()));
    // Drops whatever opening the content logged, so that only messages from reading the ad
    // settings are compared.
    platform::TakeLoggedProblems();
    auto s = platform::ads::AdSettings::FromContent(opened);
    const std::string problems = adtest::Problems();
    // Tests the first character: an empty `field` means that the case expects no message at all.
    if (*c.field) {
        EXPECT_NE(problems.find(content.Dir() + "/settings.json: " + c.field), std::string::npos)
            << "expected the file and " << c.field << " named, got: " << problems;
    } else {
        EXPECT_EQ(problems, "");
    }
    EXPECT_FLOAT_EQ(s.readyDelaySeconds, c.readyDelay);
    EXPECT_FLOAT_EQ(s.videoSeconds, c.video);
    EXPECT_EQ(s.consentRequired, c.consent);
    // front() needs a list that is not empty, so this relies on the fallback id being there even
    // when the file gives an empty list.
    EXPECT_EQ(s.managerIds.front(), c.firstId);
}

// The cases mark the limits: a delay of 0 is accepted but a video of 0 s is not, and the number 1
// does not pass for a bool. EmptyId keeps its video length of 4 while the id falls back, so one
// bad field does not discard the good ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsFile,
    ::testing::Values(
        SettingsCase{"AllGood", R"({"managerIds": ["a", "b"], "readyDelaySeconds": 0, "videoSeconds": 2.5,
                                   "consentRequired": true})",
                     "", 0, 2.5f, true, "a"},
        SettingsCase{"NotAnObject", "[1]", "ads:", 3, 5, false, "local-1"},
        SettingsCase{"DelayAString", R"({"readyDelaySeconds": "soon"})", "ads.readyDelaySeconds", 3, 5, false,
                     "local-1"},
        SettingsCase{"NegativeDelay", R"({"readyDelaySeconds": -1})", "ads.readyDelaySeconds", 3, 5, false,
                     "local-1"},
        SettingsCase{"ZeroVideo", R"({"videoSeconds": 0})", "ads.videoSeconds", 3, 5, false, "local-1"},
        SettingsCase{"HourLongVideo", R"({"videoSeconds": 3600})", "ads.videoSeconds", 3, 5, false,
                     "local-1"},
        SettingsCase{"ConsentANumber", R"({"consentRequired": 1})", "ads.consentRequired", 3, 5, false,
                     "local-1"},
        SettingsCase{"NoIds", R"({"managerIds": []})", "ads.managerIds", 3, 5, false, "local-1"},
        SettingsCase{"EmptyId", R"({"managerIds": [""], "videoSeconds": 4})", "ads.managerIds", 3, 4, false,
                     "local-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the game's own content instead of a temporary file, so a bad edit to its ad settings fails
// here. The exact id list is pinned too.
TEST(AdSettingsFile, TheGamesSettingsReadClean) {
    platform::Content content;
    ASSERT_TRUE(content.Open(TIDEWAY_SOURCE_CONTENT));
    platform::TakeLoggedProblems();
    auto s = platform::ads::AdSettings::FromContent(content);
    EXPECT_EQ(adtest::Problems(), "");
    EXPECT_EQ(s.managerIds, std::vector<std::string>{"tideway-local-1"});
}

} // namespace
