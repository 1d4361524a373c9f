// The game's one door to rewarded videos and toasts. It lives for the whole run (the first
// one made is `instance` and survives scene changes) and talks to the platform's ad-mediation
// service: a completion action handed to ShowRewarded runs once, on the main thread, only
// after a video was watched to the end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Behaviours.h"

namespace platform::ads {
class AdManager;
}

namespace game {

class AdMobAds : public platform::Behaviour {
public:
    using Action = std::function<void()>;

    static inline platform::Ref<AdMobAds> instance;
    static inline std::shared_ptr<platform::ads::AdManager> _cas;
    static inline Action _rewardAction;
    platform::Ref<platform::GameObject> _toast;

    static void Reflect(platform::Registrar<AdMobAds>& r);

    void Awake() override;
    void Start() override;

    void Init();
    void ShowRewarded(Action complete);
    void ShowToast(std::string message);

private:
    platform::Routine StartRoutine();
};

} // namespace game
