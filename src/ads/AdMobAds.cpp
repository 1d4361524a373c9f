#include "ads/AdMobAds.h"

namespace game {

using namespace platform;

void AdMobAds::Reflect(Registrar<AdMobAds>& r) {
    r.Method<&AdMobAds::Init>("Init")
        .Method<&AdMobAds::ShowToast>("ShowToast")
        .Method<&AdMobAds::StartRoutine>("StartRoutine")
        .Static<&AdMobAds::instance>("instance");
}

void AdMobAds::Awake() {}
void AdMobAds::Start() {}
void AdMobAds::Init() {}
void AdMobAds::ShowRewarded(Action complete) {}
void AdMobAds::ShowToast(std::string message) {}
Routine AdMobAds::StartRoutine() { co_return; }

} // namespace game
