// The kinds of advert a mediation manager can be asked about, and the events a provider
// reports back to its manager.
#pragma once

namespace platform::ads {

enum class AdType { Interstitial, Rewarded };

enum class AdEvent {
    RewardedCompleted, // a rewarded video was watched to the end
};

const char* AdTypeName(AdType type);

} // namespace platform::ads
