/*
 * Hands the level UI's behaviour classes to the global type registry, each under a string that
 * matches its class name.
 */
#include "level_ui/LevelUiBehaviours.h"

#include "level_ui/CheckCollision.h"
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "level_ui/LevelFailScript.h"
#include "level_ui/Pause.h"
#include "level_ui/PointerScript.h"
#include "level_ui/Radar.h"
#include "level_ui/RadarMap.h"
#include "level_ui/TargetScript.h"
#include "level_ui/levelCompleteScript.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

// The name is a separate literal, so renaming a class leaves its registered name unchanged, and a
// new level UI behaviour needs both its header and a line here. Spelling counts:
// "levelCompleteScript" starts in lower case like its class.
void RegisterLevelUiBehaviours() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<IngameUiManager>("IngameUiManager");
    registry.Register<levelCompleteScript>("levelCompleteScript");
    registry.Register<LevelFailScript>("LevelFailScript");
    registry.Register<Pause>("Pause");
    registry.Register<HelpManager>("HelpManager");
    registry.Register<CheckCollision>("CheckCollision");
    registry.Register<PointerScript>("PointerScript");
    registry.Register<TargetScript>("TargetScript");
    registry.Register<Radar>("Radar");
    registry.Register<RadarMap>("RadarMap");
}

} // namespace game
