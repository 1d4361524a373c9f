#include "frontend/LevelSelectionScript.h"

#include "core/GameEnums.h"

namespace game {

using namespace platform;

void LevelSelectionScript::Reflect(Registrar<LevelSelectionScript>& r) {
    r.Static<&LevelSelectionScript::levelIndexNo>("levelIndexNo");
}

void LevelSelectionScript::ProcessLevel(int level) {
    GameEnums::currentLevel = level;
    levelIndexNo = level;
}

} // namespace game
