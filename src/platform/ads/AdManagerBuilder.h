// Builds a mediation manager, in the order a network SDK expects:
//
//   AdManagerHandle cas = service.CreateManagerBuilder()
//                             .WithManagerIdAt(0)
//                             .WithConsentFlow(ConsentFlow(true).SetPrivacyPolicyUrl(url))
//                             .Initialize();
//
// Initialize returns at once; the manager loads its adverts by itself from then on.
#pragma once

#include "platform/ads/AdManagerHandle.h"
#include "platform/ads/ConsentFlow.h"

#include <utility>

namespace platform::ads {

class AdMediation;

class AdManagerBuilder {
public:
    explicit AdManagerBuilder(AdMediation& service) : service_(service) {}

    // Picks the manager (application) id from the configured list; see AdSettings.
    AdManagerBuilder& WithManagerIdAt(int index) {
        idIndex_ = index;
        return *this;
    }
    AdManagerBuilder& WithConsentFlow(ConsentFlow flow) {
        consent_ = std::move(flow);
        return *this;
    }
    AdManagerHandle Initialize();

private:
    AdMediation& service_;
    int idIndex_ = 0;
    ConsentFlow consent_{false};
};

} // namespace platform::ads
