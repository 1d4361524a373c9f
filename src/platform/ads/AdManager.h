// One initialised mediation manager: asks its provider whether an advert is ready, has it
// shown, and hands the provider's events to the subscribers. Made by AdManagerBuilder and
// owned by the AdMediation service that built it; callers hold it through AdManagerHandle.
//
// Events reach subscribers only from the service's frame hook (on the main thread, inside a
// frame), so a subscriber may change scene objects and the preference store directly.
#pragma once

#include "platform/ads/AdProvider.h"
#include "platform/ads/AdType.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

class AdMediation;

class AdManager {
public:
    // Starts the provider with the manager id and the consent flow.
    AdManager(AdMediation& service, std::string managerId, std::unique_ptr<AdProvider> provider,
              const ConsentFlow& consent, bool eventsOnMainThread);
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    AdMediation& service() const { return service_; }
    const std::string& managerId() const { return managerId_; }

    bool IsReadyAd(AdType type) const;
    // Returns at once; the advert covers the game until the player closes it.
    void ShowAd(AdType type);

    // Called once for each rewarded video watched to the end. Returns an id for Remove….
    int OnRewardedCompleted(std::function<void()> handler);
    void RemoveRewardedCompleted(int id);

    // The service's frame hook: the provider's tick, then the events it posted.
    void Tick(float unscaledSeconds);

private:
    void Deliver(AdEvent event);

    AdMediation& service_;
    std::string managerId_;
    std::unique_ptr<AdProvider> provider_;
    std::vector<AdEvent> pending_;
    std::vector<std::pair<int, std::function<void()>>> rewardedCompleted_;
    int nextId_ = 1;
};

} // namespace platform::ads
