#include "level_ui/LevelFailScript.h"

namespace game {

using namespace platform;

void LevelFailScript::Reflect(Registrar<LevelFailScript>& r) {
    r.Field<&LevelFailScript::levelfailedPopUp>("levelfailedPopUp")
        .Field<&LevelFailScript::retryBtn>("retryBtn")
        .Field<&LevelFailScript::homeBtn>("homeBtn")
        .Field<&LevelFailScript::levelFailedText>("levelFailedText")
        .Method<&LevelFailScript::OnButtonClick>("OnButtonClick")
        .Method<&LevelFailScript::showLevelfailedText>("showLevelfailedText")
        .Static<&LevelFailScript::instance>("instance");
}

void LevelFailScript::OnEnable() {
}

void LevelFailScript::Start() {
}

void LevelFailScript::OnButtonClick(std::string _str) {
}

void LevelFailScript::showLevelfailedText(std::string text) {
}

} // namespace game
