#include "level_ui/HelpManager.h"

namespace game {

using namespace platform;

void HelpManager::Reflect(Registrar<HelpManager>& r) {
    r.Field<&HelpManager::faded>("faded")
        .Field<&HelpManager::Camera>("Camera")
        .Field<&HelpManager::Horn>("Horn")
        .Field<&HelpManager::SkipButton>("SkipButton")
        .Field<&HelpManager::PauseBtn>("PauseBtn")
        .Field<&HelpManager::PauseHelp>("PauseHelp")
        .Field<&HelpManager::starBlankTray>("starBlankTray")
        .Field<&HelpManager::DamageHelp>("DamageHelp")
        .Field<&HelpManager::destinationHelp>("destinationHelp")
        .Method<&HelpManager::showTutorial>("showTutorial")
        .Method<&HelpManager::HideFaded>("HideFaded")
        .Static<&HelpManager::instance>("instance");
}

void HelpManager::Awake() {
    instance = this;
}

void HelpManager::showTutorial(std::string objectToShow) {
}

void HelpManager::HideFaded(std::string btnName) {
}

} // namespace game
