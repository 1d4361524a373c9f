/*
 * Enters the level's behaviours in the global type registry, some directly and the rest through
 * the set-piece and ambient helpers.
 */
#include "world/WorldBehaviours.h"

#include "platform/reflect/TypeRegistry.h"
#include "world/AmbientBehaviours.h"
#include "world/AutoRotator.h"
#include "world/BridgeAnimation.h"
#include "world/LevelManager.h"
#include "world/LightningFlash.h"
#include "world/PlaneCrashManager.h"
#include "world/ScreenRain.h"
#include "world/SetPieceBehaviours.h"
#include "world/StormLook.h"

namespace game {

void RegisterWorldBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<LevelManager>("LevelManager");
    registry.Register<PlaneCrashManager>("PlaneCrashManager");
    registry.Register<BridgeAnimation>("BridgeAnimation");
    // The helper takes no registry argument: it fetches the same global one, so its entries land
    // beside those made here. A new set piece belongs in that helper.
    RegisterSetPieces();
    RegisterAmbientBehaviours();
    registry.Register<AutoRotator>("AutoRotator");
    registry.Register<LightningFlash>("LightningFlash");
    registry.Register<StormLook>("StormLook");
    registry.Register<ScreenRain>("ScreenRain");
}

} // namespace game
