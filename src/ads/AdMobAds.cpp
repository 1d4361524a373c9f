#include "ads/AdMobAds.h"

#include "core/GameSettings.h"
#include "core/Toast.h"
#include "platform/ads/AdManager.h"
#include "platform/ads/AdMediation.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;
using platform::ads::AdMediation;
using platform::ads::AdType;
using platform::ads::ConsentFlow;

void AdMobAds::Reflect(Registrar<AdMobAds>& r) {
    r.Method<&AdMobAds::Init>("Init")
        .Method<&AdMobAds::ShowToast>("ShowToast")
        .Method<&AdMobAds::StartRoutine>("StartRoutine")
        .Static<&AdMobAds::instance>("instance");
}

void AdMobAds::Awake() {
    if (AdMobAds* existing = instance.get(); existing && existing != this) {
        // A level started on its own carries the service too. Entered again from the menu it
        // would add one more surviving object on every visit; the one that serves stays.
        duplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AdMobAds::Start() {
    if (!duplicate_) {
        StartCoroutine("StartRoutine");
    }
}

Routine AdMobAds::StartRoutine() {
    co_await EndOfFrame();
    if (AdMediation* sdk = AdMediation::Current()) {
        sdk->SetEventsOnMainThread(true);
    }
    Init();
}

void AdMobAds::Init() {
    if (_cas) {
        return;
    }
    // An action left by an engine that has gone must not run in this one. Within one run
    // nothing can be stored yet: ShowRewarded stores only once a manager exists.
    _rewardAction = nullptr;
    AdMediation* sdk = AdMediation::Current();
    if (!sdk) {
        LogWarning("AdMobAds: this engine has no ad-mediation service; rewarded videos are off");
        return;
    }
    _cas = sdk->CreateManagerBuilder()
               .WithManagerIdAt(0)
               .WithConsentFlow(ConsentFlow(true).SetPrivacyPolicyUrl(PrivacyPolicyUrl()))
               .Initialize();
    if (_cas) {
        _cas->OnRewardedCompleted(CompletionHandler());
    }
}

void AdMobAds::ShowRewarded(Action complete) {
    if (!_cas || !_cas->IsReadyAd(AdType::Rewarded)) {
        ShowToast(kNotAvailable);
        return;
    }
    _rewardAction = std::move(complete);
    _cas->ShowAd(AdType::Rewarded);
}

void AdMobAds::ShowRewardedFor(const GameObject& asker, const std::string& withoutIt, Action complete) {
    if (AdMobAds* ads = instance.get()) {
        ads->ShowRewarded(std::move(complete));
        return;
    }
    LogWarning(World::PathOf(asker) + ": no ad service in this run; " + withoutIt);
}

const AdMobAds::Action& AdMobAds::CompletionHandler() {
    static const Action handler = [] { OnRewardedCompleted(); };
    return handler;
}

void AdMobAds::OnRewardedCompleted() {
    // Taken and cleared before it runs, so it runs at most once even if it asks for a video.
    Action action = std::move(_rewardAction);
    _rewardAction = nullptr;
    if (action) {
        action();
    }
}

std::string AdMobAds::PrivacyPolicyUrl() {
    return SettingText("privacyPolicyUrl", "the consent dialogue shows no link");
}

void AdMobAds::ShowToast(std::string message) {
    Toast::Show("AdToastCanvas", std::move(message), kToastSeconds, {});
}

} // namespace game
