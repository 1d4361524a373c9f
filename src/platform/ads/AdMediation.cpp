/*
 * Builds managers from the configured ids and drives them each frame. BuildManager stores every
 * manager in managers_ and gives the caller a handle to it; PreUpdate then walks that list.
 * Construction registers the service with the engine and destruction removes it, which is how
 * Current finds it.
 */
#include "platform/ads/AdMediation.h"

#include "platform/ads/AdManager.h"
#include "platform/ads/LocalAdProvider.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <utility>

namespace platform::ads {

AdMediation::AdMediation(Engine& engine) : AdMediation(engine, AdSettings::FromContent(engine.content())) {}

AdMediation::AdMediation(Engine& engine, AdSettings settings, ProviderFactory factory)
    : engine_(engine), settings_(std::move(settings)), factory_(std::move(factory)) {
    // The one-argument constructor passes no factory, so it ends up here too.
    if (!factory_) {
        factory_ = [](Engine& e, const AdSettings& s) { return std::make_unique<LocalAdProvider>(e, s); };
    }
    engine.AddService(this);
}

AdMediation::~AdMediation() {
    engine_.RemoveService(this);
}

AdMediation* AdMediation::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<AdMediation>() : nullptr;
}

AdManagerHandle AdMediation::BuildManager(int idIndex, const ConsentFlow& consent) {
    std::string id;
    std::unique_ptr<AdProvider> provider;
    // With two ids, 0 and 1 pass; -1 or 2 leaves provider null, which AdManager accepts.
    if (idIndex >= 0 && idIndex < static_cast<int>(settings_.managerIds.size())) {
        id = settings_.managerIds[static_cast<size_t>(idIndex)];
        provider = factory_(engine_, settings_);
    } else {
        LogError("ads: manager id index " + std::to_string(idIndex) + " is outside ads.managerIds (" +
                 std::to_string(settings_.managerIds.size()) + " configured); this manager shows no adverts");
    }
    auto manager = std::make_shared<AdManager>(*this, id, std::move(provider), consent, eventsOnMainThread_);
    // This entry keeps the manager alive, as the handle holds only a weak pointer.
    managers_.push_back(manager);
    return AdManagerHandle(manager);
}

void AdMediation::PreUpdate() {
    const float seconds = engine_.time().unscaledDeltaTime;
    // A handler may build another manager; those made during the tick start next frame.
    const size_t count = managers_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a handler that builds a manager may reallocate managers_ during
        // the tick.
        std::shared_ptr<AdManager> m = managers_[i];
        m->Tick(seconds);
    }
}

} // namespace platform::ads
