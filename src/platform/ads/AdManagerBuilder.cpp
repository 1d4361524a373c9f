/*
 * Passes the collected id index and consent flow to the service.
 */
#include "platform/ads/AdManagerBuilder.h"

#include "platform/ads/AdMediation.h"

namespace platform::ads {

AdManagerHandle AdManagerBuilder::Initialize() {
    return service_.BuildManager(idIndex_, consent_);
}

} // namespace platform::ads
