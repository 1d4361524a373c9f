// What stands behind a mediation manager and actually serves adverts. The engine ships one
// provider of its own (LocalAdProvider: a sponsor panel drawn with the interface widgets); a
// network SDK becomes another implementation of this interface, handed to AdMediation as a
// factory, and nothing above the manager changes.
//
// A provider is driven from the service's frame hook on the main thread: Tick once per frame
// with the real (unscaled) seconds that passed, so adverts play on while the game is paused
// or slowed down. It reports what happened through `post`; the manager delivers those events
// to its subscribers from the frame hook, never from inside a call such as Show.
#pragma once

#include "platform/ads/AdType.h"
#include "platform/ads/ConsentFlow.h"

#include <functional>
#include <string>

namespace platform::ads {

struct AdProviderStart {
    std::string managerId;
    ConsentFlow consent;
    // A network SDK that runs its own threads must hand its events over to the main thread
    // when this is set; the local provider runs on the main thread anyway.
    bool eventsOnMainThread = false;
    std::function<void(AdEvent)> post;
};

class AdProvider {
public:
    virtual ~AdProvider() = default;

    // Called once, when the manager is initialised. From then on the provider loads its
    // adverts by itself; nobody asks it to load one.
    virtual void Start(AdProviderStart start) = 0;
    virtual void Tick(float unscaledSeconds) = 0;
    virtual bool IsReady(AdType type) const = 0;
    // Shows an advert over the game; false (logged) when none of that kind can be shown now.
    virtual bool Show(AdType type) = 0;
};

} // namespace platform::ads
