// The game's ad facade through the engine loop: its start-up window, the rewarded flow with
// the local provider's sponsor panel and with a scripted one, the toast, the one instance,
// and statics that must not leak from one engine into the next.
#include "ads/AdBehaviours.h"
#include "ads/AdMobAds.h"
#include "ads/AdTestSupport.h"
#include "platform/ads/AdManager.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

namespace {

using adtest::AdScene;
using adtest::ScriptedAdScene;
using game::AdMobAds;
using platform::GameObject;
using platform::ads::AdType;

// Registration comes first because the component type belongs to the behaviours it registers, and
// it has to bear repetition, since one test calls this twice. The returned component sits on an
// object owned by the world. Its Init runs at the end of the next frame, so _cas stays empty until
// the caller steps one.
AdMobAds* MakeService(uitest::UiScene& s, const std::string& name = "AdService") {
    game::RegisterAdBehaviours();
    return s.engine.world().Create(name)->AddComponent<AdMobAds>();
}

// A missing object or Text gives a marker string instead of a null access, so a failed comparison
// prints what was wrong.
std::string ToastText(AdScene& s) {
    GameObject* o = s.At("AdToastCanvas/bg/text");
    auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
    return t ? t->text : "<no toast>";
}

// A reward action that counts its runs.
struct Counter {
    int runs = 0;
    AdMobAds::Action Action() {
        // The action holds a pointer to this counter, and the facade keeps actions in a static, so
        // a Counter must outlive every frame in which its action could still run.
        return [this] { ++runs; };
    }
};

// The sponsor panel lasts 5 s, so the reward is due before the close is pressed, and the last
// frame lets the close be taken. A failed ASSERT here leaves this helper but not the calling test.
void WatchToTheEnd(AdScene& s) {
    s.RunSeconds(5);
    ASSERT_TRUE(s.PressClose());
    s.Frame();
}

TEST(AdMobAds, BeforeTheEndOfItsFirstFrameEveryRequestGetsTheToastAndStoresNothing) {
    AdScene s;
    AdMobAds* ads = MakeService(s);
    Counter before, reward;
    // A known action is planted first, so that the refused request can be seen to leave it alone.
    AdMobAds::_rewardAction = before.Action();
    ads->ShowRewarded(reward.Action());
    EXPECT_FALSE(AdMobAds::_cas);
    ASSERT_TRUE(AdMobAds::_rewardAction);
    // Function objects can't be compared, so the stored action is run to learn whose it is:
    // before.runs goes to 1 and reward.runs stays 0.
    AdMobAds::_rewardAction();
    EXPECT_EQ(before.runs, 1) << "the stored action must be left as it was";
    EXPECT_EQ(reward.runs, 0);
    EXPECT_EQ(ToastText(s), AdMobAds::kNotAvailable);
    EXPECT_EQ(std::string(AdMobAds::kNotAvailable),
              "Video not available right now.\nPlease try again later.");

    s.Frame();
    ASSERT_TRUE(AdMobAds::_cas) << "Init runs at the end of the first frame";
    EXPECT_TRUE(s.ads.EventsOnMainThread());
    // Initialised, but the first video is still loading.
    ads->ShowRewarded(reward.Action());
    // Unlike the refusal before Init, a request made after it without a ready video ends with no
    // action stored.
    EXPECT_FALSE(AdMobAds::_rewardAction);
    // Ten seconds is well past the 3 s in which other tests expect a video to be loaded, so one
    // that opened late or paid out late would show up here.
    s.RunSeconds(10);
    EXPECT_EQ(reward.runs, 0);
    EXPECT_EQ(s.At("AdSponsorCanvas"), nullptr);
}

TEST(AdMobAds, WithoutAnAdServiceThereIsNoVideoOnlyTheToast) {
    // A plain UiScene carries no mediation service, so Init finds nothing to connect to: it logs
    // the problem and _cas stays empty.
    uitest::UiScene bare;
    AdMobAds* ads = MakeService(bare);
    bare.Frame();
    EXPECT_FALSE(AdMobAds::_cas);
    EXPECT_NE(adtest::Problems().find("no ad-mediation service"), std::string::npos);
    Counter reward;
    ads->ShowRewarded(reward.Action());
    bare.Frame();
    EXPECT_NE(bare.engine.world().FindPath("AdToastCanvas/bg/text"), nullptr);
    EXPECT_FALSE(AdMobAds::_rewardAction);
}

TEST(AdMobAds, AWatchedVideoRunsTheActionOnceAndAnEarlyCloseRunsNothing) {
    AdScene s;
    AdMobAds* ads = MakeService(s);
    s.Frame();
    // Init ran in the frame before. These 3 s let the first video load, without which the request
    // would end in the toast.
    s.RunSeconds(3);
    Counter early, watched;

    ads->ShowRewarded(early.Action());
    ASSERT_NE(s.At("AdSponsorCanvas"), nullptr);
    s.RunSeconds(2);
    ASSERT_TRUE(s.PressClose());
    s.Frame(); // the close is taken here, and the next video starts loading
    s.RunSeconds(3);
    EXPECT_EQ(early.runs, 0) << "closed after 2 of 5 s";
    EXPECT_TRUE(AdMobAds::_rewardAction) << "an early close leaves the action stored";

    ads->ShowRewarded(watched.Action());
    // Stops one frame short of the end: 5 s is 300 frames of 1/60 s, so 299 pass here and the next
    // single frame must bring the reward.
    s.RunSeconds(5 - 1.0 / 60);
    EXPECT_EQ(watched.runs, 0) << "rewarded before the end";
    s.Frame();
    EXPECT_EQ(watched.runs, 1);
    EXPECT_FALSE(AdMobAds::_rewardAction) << "taken and cleared";
    ASSERT_TRUE(s.PressClose());
    // The extra time after the close would expose a second payment for the same video.
    s.RunSeconds(10);
    EXPECT_EQ(watched.runs, 1);
    EXPECT_EQ(early.runs, 0) << "the replaced action never runs";
}

TEST(AdMobAds, AVideoCompletedWithNoStoredActionDoesNothing) {
    AdScene s;
    AdMobAds* ads = MakeService(s);
    s.Frame();
    s.RunSeconds(3);
    Counter reward;
    ads->ShowRewarded(reward.Action());
    WatchToTheEnd(s);
    ASSERT_EQ(reward.runs, 1);

    // A second completed video that nobody asked for through the facade.
    s.RunSeconds(3);
    // Going straight to the manager skips ShowRewarded, so no action is stored. The first
    // completion already took the old one, and this one must find the slot empty.
    AdMobAds::_cas->ShowAd(AdType::Rewarded);
    WatchToTheEnd(s);
    EXPECT_EQ(reward.runs, 1);
    EXPECT_FALSE(AdMobAds::_rewardAction);
}

TEST(AdMobAds, OnlyTheLastRequestedActionRunsAndOnlyFromAFrame) {
    ScriptedAdScene s;
    AdMobAds* ads = MakeService(s);
    s.Frame();
    // The provider is there only after the Init frame, and the size is asserted before the list is
    // indexed.
    ASSERT_EQ(s.providers.size(), 1u);
    adtest::ScriptedProvider& sdk = *s.providers[0];
    Counter first, second;
    ads->ShowRewarded(first.Action());
    // The second request overwrites the stored action, yet the provider still sees both show
    // calls.
    ads->ShowRewarded(second.Action());
    EXPECT_EQ(sdk.shows, 2);

    sdk.Complete();
    EXPECT_EQ(second.runs, 0) << "delivered from the frame hook, not from the provider's call";
    s.Frame();
    EXPECT_EQ(first.runs, 0);
    EXPECT_EQ(second.runs, 1);

    sdk.Complete(); // a second event after the one completion
    s.Frame();
    EXPECT_EQ(second.runs, 1);

    // An action that asks for the next video at once: it is stored anew, not run again.
    Counter third;
    // The facade must empty its slot before it runs the action. Clearing afterwards would wipe the
    // action stored from inside the call, and running the slot again would bring third.runs to 2.
    ads->ShowRewarded([&] {
        ++third.runs;
        ads->ShowRewarded(third.Action());
    });
    sdk.Complete();
    s.Frame();
    EXPECT_EQ(third.runs, 1);
    EXPECT_TRUE(AdMobAds::_rewardAction);
}

TEST(AdMobAds, AToastShowsInTheMiddleAboveTheInterfaceAndLetsTouchesThrough) {
    AdScene s;
    AdMobAds* ads = MakeService(s);
    // One below the toast's sort order of 1000, so the toast is drawn over this canvas while the
    // button below it still has to get the tap.
    GameObject* hud = s.MakeCanvas("Hud", 999);
    GameObject* under = s.Panel(hud, "Under", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    int clicks = 0;
    under->AddComponent<platform::Button>()->AddClickListener([&] { ++clicks; });

    // No frame has passed yet, so this also shows that a toast doesn't depend on Init.
    ads->ShowToast("One\nTwo");
    s.Frame();
    GameObject* canvas = s.At("AdToastCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* c = canvas->GetComponent<platform::Canvas>();
    EXPECT_EQ(c->sortOrder, 1000);
    EXPECT_EQ(c->referenceResolution, (platform::Vec2{1920, 1080}));
    EXPECT_EQ(c->matchWidthOrHeight, 1);
    auto* bg = s.At("AdToastCanvas/bg")->GetComponent<platform::RectTransform>();
    EXPECT_EQ(bg->sizeDelta, (platform::Vec2{760, 170}));
    EXPECT_EQ(bg->WorldRect().center(), (platform::Vec2{960, 540})) << "centred on a 1920 × 1080 screen";
    auto* text = s.At("AdToastCanvas/bg/text")->GetComponent<platform::Text>();
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_EQ(text->alignment, platform::TextAnchor::MiddleCenter);
    EXPECT_EQ(s.At("AdToastCanvas/bg/text")->GetComponent<platform::RectTransform>()->rect(), bg->rect())
        << "the text fills the panel";
    ASSERT_EQ(text->Layout().lines.size(), 2u) << "a line break shows as two lines";
    EXPECT_EQ(text->Layout().LineUtf8(1), "Two");

    // The button fills the canvas, so its centre is the screen centre, which the toast panel
    // covers too. The click arrives only if no part of the toast catches it.
    s.Tap(uitest::UiScene::Centre(under));
    EXPECT_EQ(clicks, 1) << "the toast takes no touches";
    s.ChangeScene();
    s.Frame();
    EXPECT_EQ(s.At("AdToastCanvas"), nullptr) << "the toast belongs to its scene";
}

TEST(AdMobAds, ASecondToastReplacesTheFirstAndLivesItsOwnTwoAndAHalfSeconds) {
    AdScene s;
    AdMobAds* ads = MakeService(s);
    ads->ShowToast("first");
    s.RunSeconds(1);
    ads->ShowToast("second");
    s.Frame();
    EXPECT_EQ(s.CountNamed("AdToastCanvas"), 1);
    EXPECT_EQ(ToastText(s), "second");
    // 2.5 s is 150 frames. One passed above and 148 pass here, so the toast is checked after 149
    // and must go in the next. The first toast's own time would have run out 1.5 s after the
    // second call, which must not remove the newer one.
    s.RunSeconds(2.5 - 2.0 / 60);
    EXPECT_EQ(ToastText(s), "second") << "gone before 2.5 s after the newer call";
    s.Frame();
    EXPECT_EQ(s.CountNamed("AdToastCanvas"), 0) << "expected gone 2.5 s after the newer call";
}

TEST(AdMobAds, ASecondServiceObjectStepsAsideForTheOneThatServes) {
    AdScene s;
    AdMobAds* first = MakeService(s, "First");
    s.Frame();
    AdMobAds* second = MakeService(s, "Second");
    EXPECT_EQ(AdMobAds::instance.get(), first);
    // The raw pointer is kept only for comparison, to show that the second object's Init didn't
    // replace the manager.
    platform::ads::AdManager* manager = AdMobAds::_cas.get();
    s.Frame();
    EXPECT_EQ(AdMobAds::_cas.get(), manager) << "the second Init must return at once";
    s.ChangeScene();
    s.Frame();
    EXPECT_EQ(AdMobAds::instance.get(), first);
    EXPECT_NE(s.At("First"), nullptr);
    EXPECT_EQ(s.At("Second"), nullptr) << "entering a scene with its own service again must not pile them up";
    (void)second;
}

TEST(AdMobAds, NothingOfAnEarlierEngineIsUsedByTheNextOne) {
    // Declared outside the block because its action points at it and might outlive the old engine;
    // a wrong late call then raises the count instead of touching a dead object.
    Counter stale;
    {
        AdScene old;
        AdMobAds* ads = MakeService(old);
        old.Frame();
        old.RunSeconds(3);
        // The video is left unfinished, so the action is still in the static slot when the old
        // engine is destroyed.
        ads->ShowRewarded(stale.Action());
        ASSERT_TRUE(AdMobAds::_rewardAction);
    }
    EXPECT_FALSE(AdMobAds::instance);
    EXPECT_FALSE(AdMobAds::_cas) << "its service is gone";

    AdScene s;
    AdMobAds* ads = MakeService(s);
    EXPECT_EQ(AdMobAds::instance.get(), ads);
    s.Frame();
    ASSERT_TRUE(AdMobAds::_cas);
    EXPECT_EQ(&AdMobAds::_cas->service(), &s.ads);
    // A video watched without a new request must not run the old engine's action.
    s.RunSeconds(3);
    AdMobAds::_cas->ShowAd(AdType::Rewarded);
    WatchToTheEnd(s);
    EXPECT_EQ(stale.runs, 0);
}

TEST(AdMobAds, TheConsentDialogueLinksToThePrivacyPolicyOfTheSettings) {
    testing_support::TempContent content;
    content.WriteProject();
    content.Write("settings.json", R"({"privacyPolicyUrl": "https://example.org/our-privacy",
                                       "ads": {"managerIds": ["test-app"], "consentRequired": true}})");
    uitest::UiScene host;
    ASSERT_TRUE(host.engine.OpenContent(content.Dir()));
    adtest::EnsureSprites();
    // Built after the content is opened, so that the settings above are already in place, and
    // declared after host, so that it is destroyed before the engine it refers to.
    platform::ads::AdMediation service(host.engine);
    MakeService(host);
    host.Frame();
    GameObject* link = host.engine.world().FindPath(platform::ads::ConsentDialog::kPrivacyPolicyPath);
    ASSERT_NE(link, nullptr);
    host.ui.Click(*link);
    // The cast to a reference throws if the engine runs with other system services. The recording
    // ones keep the addresses, and comparing the whole list also proves that one click opened just
    // one page.
    auto& system = dynamic_cast<platform::RecordingSystemServices&>(host.engine.system());
    EXPECT_EQ(system.OpenedUrls(), std::vector<std::string>{"https://example.org/our-privacy"});
}

} // namespace
