// The game's links into the app stores, for the menu's rate button and the rate pop-up. The
// identities and the two addresses are settings ("store" in settings.json); an address names
// its identity as {appStoreId} or {androidPackage}, so each identity is written once.
#pragma once

#include <string>

namespace game {

class StoreLinks {
public:
    // On an iPhone the App Store's write-a-review page, everywhere else the Google Play page.
    static std::string RateUrl();
    // Rewards for rating are not offered on an iPhone.
    static bool CanRewardForRating();
    static std::string AppStoreId();     // the numeric app id on the iPhone store
    static std::string AndroidPackage(); // the package name on Google Play
};

} // namespace game
