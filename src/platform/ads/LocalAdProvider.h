// The engine's own provider of rewarded videos, used until a network SDK takes its place
// behind AdProvider. It serves sponsor panels drawn with the interface widgets:
//
//   start ── consent dialogue, once, where consentRequired says the region asks for it
//         ── loading: readyDelaySeconds ── ready ── Show: the SponsorPanel plays for
//            videoSeconds, then the reward is earned (RewardedCompleted is posted)
//         ── closed by the player (early: no reward) ── loading again ── …
//
// All its timing runs on real seconds from the service's frame hook, so a video plays and
// loads at any time scale. The consent answer is kept in the preference store under
// kConsentShownKey, so the dialogue does not come back in a later run; a dialogue left
// unanswered does. Interstitials are not served.
#pragma once

#include "platform/ads/AdProvider.h"
#include "platform/ads/AdSettings.h"

#include <memory>

namespace platform {
class Engine;
}

namespace platform::ads {

class ConsentDialog;
class SponsorPanel;

class LocalAdProvider final : public AdProvider {
public:
    static constexpr const char* kConsentShownKey = "AdsConsentShown";

    LocalAdProvider(Engine& engine, const AdSettings& settings);
    ~LocalAdProvider() override;

    void Start(AdProviderStart start) override;
    void Tick(float unscaledSeconds) override;
    bool IsReady(AdType type) const override;
    bool Show(AdType type) override;

private:
    enum class State { NotStarted, AwaitingConsent, Loading, Ready, Showing };

    void BeginLoading();

    Engine& engine_;
    AdSettings settings_;
    AdProviderStart start_;
    State state_ = State::NotStarted;
    double loadingFor_ = 0;
    std::unique_ptr<ConsentDialog> consent_;
    std::unique_ptr<SponsorPanel> panel_;
};

} // namespace platform::ads
