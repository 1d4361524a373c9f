/*
 * Builds the store address for the current platform by reading an address setting and putting the
 * app's identity in place of its placeholder. Everything but an iPhone takes the Google Play
 * branch.
 */
#include "frontend/StoreLinks.h"

#include "core/GameSettings.h"
#include "platform/engine/Services.h"

namespace game {

using namespace platform;

namespace {

constexpr const char* kNoRating = "the rate button opens nothing";

bool IsIPhone() {
    return System().Platform() == RuntimePlatform::IPhone;
}

// Replaces every occurrence. The search resumes after the inserted value, so a value that itself
// contains the placeholder cannot make the loop run for ever.
std::string Fill(std::string address, const std::string& placeholder, const std::string& value) {
    for (size_t at = address.find(placeholder); at != std::string::npos; at = address.find(placeholder, at)) {
        address.replace(at, placeholder.size(), value);
        at += value.size();
    }
    return address;
}

} // namespace

std::string StoreLinks::AppStoreId() {
    return SettingText("store.appStoreId", kNoRating + std::string(" on an iPhone"));
}

std::string StoreLinks::AndroidPackage() {
    return SettingText("store.androidPackage", kNoRating);
}

std::string StoreLinks::RateUrl() {
    if (IsIPhone()) {
        return Fill(SettingText("store.appStoreReviewUrl", kNoRating), "{appStoreId}", AppStoreId());
    }
    return Fill(SettingText("store.googlePlayUrl", kNoRating), "{androidPackage}", AndroidPackage());
}

bool StoreLinks::CanRewardForRating() {
    return !IsIPhone();
}

} // namespace game
