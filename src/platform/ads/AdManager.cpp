#include "platform/ads/AdManager.h"

#include "platform/log/Log.h"

#include <algorithm>

namespace platform::ads {

AdManager::AdManager(AdMediation& service, std::string managerId, std::unique_ptr<AdProvider> provider,
                     const ConsentFlow& consent, bool eventsOnMainThread)
    : service_(service), managerId_(std::move(managerId)), provider_(std::move(provider)) {
    if (provider_) {
        // The provider lives inside this manager, so `this` outlives every post.
        provider_->Start(
            {managerId_, consent, eventsOnMainThread, [this](AdEvent e) { pending_.push_back(e); }});
    }
}

bool AdManager::IsReadyAd(AdType type) const {
    return provider_ && provider_->IsReady(type);
}

void AdManager::ShowAd(AdType type) {
    if (!provider_ || !provider_->Show(type)) {
        LogWarning(std::string("ads: no ") + AdTypeName(type) + " could be shown for manager \"" +
                   managerId_ + "\"");
    }
}

int AdManager::OnRewardedCompleted(std::function<void()> handler) {
    const int id = nextId_++;
    if (handler) {
        rewardedCompleted_.emplace_back(id, std::move(handler));
    }
    return id;
}

void AdManager::RemoveRewardedCompleted(int id) {
    auto& subs = rewardedCompleted_;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [id](const auto& s) { return s.first == id; }),
               subs.end());
}

void AdManager::Tick(float unscaledSeconds) {
    if (provider_) {
        provider_->Tick(unscaledSeconds);
    }
    // A handler may ask for the next advert, whose events then wait for the next frame.
    std::vector<AdEvent> events;
    events.swap(pending_);
    for (AdEvent e : events) {
        Deliver(e);
    }
}

void AdManager::Deliver(AdEvent event) {
    switch (event) {
    case AdEvent::RewardedCompleted: {
        // Copied: a handler may subscribe or unsubscribe while the event goes round.
        auto subs = rewardedCompleted_;
        for (auto& [id, fn] : subs) {
            fn();
        }
        break;
    }
    }
}

} // namespace platform::ads
