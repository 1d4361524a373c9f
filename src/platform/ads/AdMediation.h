// The ad-mediation service of an engine: the operations a mediation SDK offers, behind one
// interface, with the provider that serves the adverts swappable underneath (AdProvider.h).
// Like the interface service it adds itself to the engine when made and removes itself when
// destroyed, so destroy it before the engine:
//
//   platform::ads::AdMediation ads(engine);   // reads "ads" from the opened content's settings
//
// Game code reaches it through AdMediation::Current(); without one (a bare test engine) there
// is no SDK at all. Each frame, in its frame hook before Update, it ticks every manager with
// the real seconds that passed and delivers their events there.
#pragma once

#include "platform/ads/AdManagerBuilder.h"
#include "platform/ads/AdManagerHandle.h"
#include "platform/ads/AdProvider.h"
#include "platform/ads/AdSettings.h"
#include "platform/engine/EngineService.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::ads {

class AdManager;

class AdMediation final : public EngineService {
public:
    // Makes the provider behind each manager; by default the engine's own LocalAdProvider.
    using ProviderFactory = std::function<std::unique_ptr<AdProvider>(Engine&, const AdSettings&)>;

    explicit AdMediation(Engine& engine);
    AdMediation(Engine& engine, AdSettings settings, ProviderFactory factory = nullptr);
    ~AdMediation() override;
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    // The service of the current engine, or nullptr when it has none.
    static AdMediation* Current();
    Engine& engine() const { return engine_; }
    const AdSettings& settings() const { return settings_; }

    // Set before building a manager: events are handed over on the main thread, in a frame.
    void SetEventsOnMainThread(bool on) { eventsOnMainThread_ = on; }
    bool EventsOnMainThread() const { return eventsOnMainThread_; }

    AdManagerBuilder CreateManagerBuilder() { return AdManagerBuilder(*this); }
    // What AdManagerBuilder::Initialize does. An id index outside the configured list is
    // logged; the manager is still made, and never has an advert ready.
    AdManagerHandle BuildManager(int idIndex, const ConsentFlow& consent);

    void PreUpdate() override;

private:
    Engine& engine_;
    AdSettings settings_;
    ProviderFactory factory_;
    bool eventsOnMainThread_ = false;
    std::vector<std::shared_ptr<AdManager>> managers_;
};

} // namespace platform::ads
