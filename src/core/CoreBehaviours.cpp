#include "core/CoreBehaviours.h"

#include "core/GameManager.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterCoreBehaviours() { platform::TypeRegistry::Global().Register<GameManager>("GameManager"); }

} // namespace game
