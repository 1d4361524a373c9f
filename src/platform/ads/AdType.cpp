/*
 * Gives the wording for an advert kind that AdManager puts in its log warning.
 */
#include "platform/ads/AdType.h"

namespace platform::ads {

const char* AdTypeName(AdType type) {
    switch (type) {
    case AdType::Interstitial:
        return "interstitial";
    case AdType::Rewarded:
        return "rewarded video";
    }
    return "unknown";
}

} // namespace platform::ads
