/*
 * Enters the front end's behaviour classes in the global type registry, each under a string equal
 * to its class name. RegisterFrontendBehaviours is the one entry point, and it holds no state of
 * its own. Each class is passed as a template argument, which is why its header is included above.
 */
#include "frontend/FrontendBehaviours.h"

#include "frontend/CameraMove.h"
#include "frontend/DragCamera.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/LoadingRotate.h"
#include "frontend/LoadingScript.h"
#include "frontend/MenuUi.h"
#include "frontend/ReadXML.h"
#include "frontend/SharePopUpAnimation.h"
#include "frontend/ShipInfoPanel.h"
#include "frontend/ShownShipPivot.h"
#include "frontend/SplashScript.h"
#include "frontend/UpgradeScript.h"
#include "frontend/loadingWheel.h"
#include "frontend/upgradeCameraScript.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterFrontendBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    // The compiler doesn't compare the string with the template argument, so renaming a class
    // leaves its registered name as it was until the string is changed too. Case counts, as in
    // loadingWheel.
    registry.Register<SplashScript>("SplashScript");
    registry.Register<LoadingScript>("LoadingScript");
    registry.Register<LoadingRotate>("LoadingRotate");
    registry.Register<loadingWheel>("loadingWheel");
    registry.Register<ReadXML>("ReadXML");
    registry.Register<MenuUi>("MenuUi");
    registry.Register<LevelSelectionScript>("LevelSelectionScript");
    registry.Register<UpgradeScript>("UpgradeScript");
    registry.Register<upgradeCameraScript>("upgradeCameraScript");
    registry.Register<SharePopUpAnimation>("SharePopUpAnimation");
    registry.Register<ShipInfoPanel>("ShipInfoPanel");
    registry.Register<ShownShipPivot>("ShownShipPivot");
    registry.Register<CameraMove>("CameraMove");
    registry.Register<DragCamera>("DragCamera");
}

} // namespace game
