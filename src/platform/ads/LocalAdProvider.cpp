/*
 * Runs the local advert cycle as a state machine that moves on mainly in Tick. Start leads to the
 * consent dialogue or straight to loading, a delay leads to ready, and Show puts up a sponsor
 * panel. Once that panel is closed or removed, loading begins again. The dialogue and the panel
 * exist only during their own states, which lets Tick use them without null checks.
 */
#include "platform/ads/LocalAdProvider.h"

#include "platform/ads/ConsentDialog.h"
#include "platform/ads/SponsorPanel.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform::ads {

LocalAdProvider::LocalAdProvider(Engine& engine, const AdSettings& settings)
    : engine_(engine), settings_(settings) {}

LocalAdProvider::~LocalAdProvider() = default;

// Only the first call counts; a later one changes neither the stored start data nor the state.
void LocalAdProvider::Start(AdProviderStart start) {
    if (state_ != State::NotStarted) {
        return;
    }
    start_ = std::move(start);
    LogInfo("ads: local provider serving manager \"" + start_.managerId + "\"");
    if (start_.consent.enabled() && settings_.consentRequired && !engine_.prefs().HasKey(kConsentShownKey)) {
        consent_ = std::make_unique<ConsentDialog>(engine_, start_.consent.privacyPolicyUrl());
        state_ = State::AwaitingConsent;
        return;
    }
    BeginLoading();
}

void LocalAdProvider::BeginLoading() {
    state_ = State::Loading;
    loadingFor_ = 0;
}

void LocalAdProvider::Tick(float unscaledSeconds) {
    switch (state_) {
    case State::NotStarted:
    case State::Ready:
        break;
    case State::AwaitingConsent:
        // The answer is tested before removal, so an accepted dialogue is recorded even if its
        // canvas has also gone.
        if (consent_->Accepted()) {
            engine_.prefs().SetInt(kConsentShownKey, 1);
            consent_.reset();
            BeginLoading();
        } else if (consent_->Gone()) {
            // Removed without an answer: ask again in the next run, serve in this one.
            LogWarning("ads: the consent dialogue was removed before it was answered");
            consent_.reset();
            BeginLoading();
        }
        break;
    case State::Loading:
        loadingFor_ += unscaledSeconds;
        // The small tolerance absorbs rounding in the summed frame times. A delay of 0 still needs
        // one Tick in this state.
        if (loadingFor_ + 1e-6 >= settings_.readyDelaySeconds) {
            state_ = State::Ready;
        }
        break;
    case State::Showing:
        // A close pressed this frame counts before this frame's seconds: pressed before the
        // end, it forfeits the reward even if those seconds would have reached the end.
        if (panel_->Gone() || panel_->CloseRequested()) {
            panel_.reset();
            BeginLoading();
            break;
        }
        // Advance returns true once per panel, so the reward is posted once. The state stays
        // Showing afterwards, until the player closes the panel.
        if (panel_->Advance(unscaledSeconds) && start_.post) {
            start_.post(AdEvent::RewardedCompleted);
        }
        break;
    }
}

bool LocalAdProvider::IsReady(AdType type) const {
    return type == AdType::Rewarded && state_ == State::Ready;
}

bool LocalAdProvider::Show(AdType type) {
    if (!IsReady(type)) {
        return false;
    }
    panel_ = std::make_unique<SponsorPanel>(engine_.world(), settings_.videoSeconds);
    state_ = State::Showing;
    return true;
}

} // namespace platform::ads
