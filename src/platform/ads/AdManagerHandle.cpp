#include "platform/ads/AdManagerHandle.h"

#include "platform/ads/AdManager.h"
#include "platform/ads/AdMediation.h"

namespace platform::ads {

AdManager* AdManagerHandle::get() const {
    // The service owns its managers, so one that is still alive stays so after this returns.
    std::shared_ptr<AdManager> m = manager_.lock();
    if (!m || &m->service() != AdMediation::Current()) {
        return nullptr;
    }
    return m.get();
}

} // namespace platform::ads
