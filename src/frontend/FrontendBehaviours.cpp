#include "frontend/FrontendBehaviours.h"

#include "frontend/LevelSelectionScript.h"
#include "frontend/LoadingRotate.h"
#include "frontend/LoadingScript.h"
#include "frontend/MenuUi.h"
#include "frontend/ReadXML.h"
#include "frontend/SplashScript.h"
#include "frontend/loadingWheel.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterFrontendBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<SplashScript>("SplashScript");
    registry.Register<LoadingScript>("LoadingScript");
    registry.Register<LoadingRotate>("LoadingRotate");
    registry.Register<loadingWheel>("loadingWheel");
    registry.Register<ReadXML>("ReadXML");
    registry.Register<MenuUi>("MenuUi");
    registry.Register<LevelSelectionScript>("LevelSelectionScript");
}

} // namespace game
