#include "frontend/FrontendBehaviours.h"

#include "frontend/LevelSelectionScript.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterFrontendBehaviours() {
    platform::TypeRegistry::Global().Register<LevelSelectionScript>("LevelSelectionScript");
}

} // namespace game
