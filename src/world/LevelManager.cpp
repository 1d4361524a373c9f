#include "world/LevelManager.h"

namespace game {

using namespace platform;

void LevelManager::Reflect(Registrar<LevelManager>& r) {
    r.Field<&LevelManager::aiBoat>("aiBoat")
        .Method<&LevelManager::StormTideOn>("StormTideOn")
        .Method<&LevelManager::StormTideOff>("StormTideOff")
        .Method<&LevelManager::OffLightningEffect>("OffLightningEffect")
        .Method<&LevelManager::TurnONLightningEffect>("TurnONLightningEffect")
        .Method<&LevelManager::PlaneTakeOff>("PlaneTakeOff")
        .Static<&LevelManager::instance>("instance");
}

void LevelManager::Awake() { instance = this; }

} // namespace game
