/*
 * Enters the player's and scripted boat controllers, the water surface, the trigger, the wake and
 * the bow wave in the global type registry, each under a string equal to its class name.
 */
#include "ship/ShipBehaviours.h"

#include "platform/reflect/TypeRegistry.h"
#include "ship/AIBoatController.h"
#include "ship/AiTrigger.h"
#include "ship/BoatController.h"
#include "ship/BowWave.h"
#include "ship/WakeTrail.h"
#include "ship/WaterSurface.h"

namespace game {

void RegisterShipBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<BoatController>("BoatController");
    registry.Register<AIBoatController>("AIBoatController");
    registry.Register<WaterSurface>("WaterSurface");
    registry.Register<AiTrigger>("AiTrigger");
    registry.Register<WakeTrail>("WakeTrail");
    registry.Register<BowWave>("BowWave");
}

} // namespace game
