#include "world/PlaneCrashManager.h"

namespace game {

using namespace platform;

void PlaneCrashManager::Reflect(Registrar<PlaneCrashManager>& r) {
    r.Field<&PlaneCrashManager::Explosion1>("Explosion1").Static<&PlaneCrashManager::instance>("instance");
}

void PlaneCrashManager::Start() { instance = this; }

} // namespace game
