// The game's one door to rewarded videos and toasts. It lives for the whole run (the first
// one made is `instance` and survives scene changes) and talks to the platform's ad-mediation
// service: a completion action handed to ShowRewarded runs once, on the main thread, only
// after a video was watched to the end. Without a service (a bare engine) there is no video:
// every request shows the "not available" toast.
#pragma once

#include "platform/Behaviours.h"
#include "platform/ads/AdManagerHandle.h"

#include <functional>
#include <string>

namespace game {

class AdMobAds : public platform::Behaviour {
public:
    using Action = std::function<void()>;

    static constexpr const char* kNotAvailable = "Video not available right now.\nPlease try again later.";
    static constexpr float kToastSeconds = 2.5f;

    static inline platform::Ref<AdMobAds> instance;
    // Unset until Init built the manager; it also reads unset once the engine whose service
    // built it is gone, so a later engine in the same process builds its own.
    static inline platform::ads::AdManagerHandle _cas;
    static inline Action _rewardAction;

    static void Reflect(platform::Registrar<AdMobAds>& r);

    void Awake() override;
    void Start() override;

    void Init();
    void ShowRewarded(Action complete);
    // ShowRewarded on the global instance. A run without an ad service (a scene started on its
    // own) logs `asker`'s path and `withoutIt`, what the player then misses, and shows nothing.
    static void ShowRewardedFor(const platform::GameObject& asker, const std::string& withoutIt, Action complete);
    void ShowToast(std::string message);

private:
    bool duplicate_ = false;
    platform::Routine StartRoutine();
    static void OnRewardedCompleted();
    static const Action& CompletionHandler();
    static std::string PrivacyPolicyUrl();
};

} // namespace game
