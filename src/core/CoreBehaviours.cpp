/*
 * Adds four game-core behaviour types to the global type registry, each under its class name as a
 * string; a new one needs its own line here.
 */
#include "core/CoreBehaviours.h"

#include "core/GameManager.h"
#include "core/PlaySound.h"
#include "core/SaveProblemNotice.h"
#include "core/SoundManager.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterCoreBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<GameManager>("GameManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<PlaySound>("PlaySound");
    registry.Register<SaveProblemNotice>("SaveProblemNotice");
}

} // namespace game
