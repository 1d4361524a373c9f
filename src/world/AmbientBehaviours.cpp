/*
 * Puts nine ambient behaviour types into the process-wide type registry, each under its class name
 * as a string.
 */
#include "world/AmbientBehaviours.h"

#include "platform/reflect/TypeRegistry.h"
#include "world/AutoRotate.h"
#include "world/BlinkingLight.h"
#include "world/CharacterAnimSelector.h"
#include "world/FPSDisplay.h"
#include "world/GearRotate.h"
#include "world/Loopmove.h"
#include "world/ScaleEffectHandler.h"
#include "world/StarRotation.h"
#include "world/flashobstacle.h"

namespace game {

void RegisterAmbientBehaviours() {
    // The reference matters: plain auto would copy the registry, and the registrations would be
    // lost with the copy.
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<CharacterAnimSelector>("CharacterAnimSelector");
    registry.Register<Loopmove>("Loopmove");
    registry.Register<AutoRotate>("AutoRotate");
    registry.Register<StarRotation>("StarRotation");
    registry.Register<GearRotate>("GearRotate");
    registry.Register<BlinkingLight>("BlinkingLight");
    // The string follows the class's own lower-case spelling, unlike its neighbours.
    registry.Register<flashobstacle>("flashobstacle");
    registry.Register<ScaleEffectHandler>("ScaleEffectHandler");
    registry.Register<FPSDisplay>("FPSDisplay");
}

} // namespace game
