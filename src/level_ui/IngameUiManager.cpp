#include "level_ui/IngameUiManager.h"

namespace game {

using namespace platform;

void IngameUiManager::Reflect(Registrar<IngameUiManager>& r) {
    r.Field<&IngameUiManager::fuelBar>("fuelBar")
        .Field<&IngameUiManager::damageBar>("damageBar")
        .Field<&IngameUiManager::levelCompleteScreen>("levelCompleteScreen")
        .Field<&IngameUiManager::levelFailedScreen>("levelFailedScreen")
        .Field<&IngameUiManager::captainsSpeechText>("captainsSpeechText")
        .Field<&IngameUiManager::camCount>("camCount")
        .Field<&IngameUiManager::isGameOver>("isGameOver")
        .Field<&IngameUiManager::UI_To_Hide>("UI_To_Hide")
        .Field<&IngameUiManager::star>("star")
        .Field<&IngameUiManager::MainViewScroll>("MainViewScroll")
        .Field<&IngameUiManager::CabinViewScroll>("CabinViewScroll")
        .Field<&IngameUiManager::PopUpAnimator>("PopUpAnimator")
        .Field<&IngameUiManager::starflash>("starflash")
        .Field<&IngameUiManager::coins>("coins")
        .Field<&IngameUiManager::bonus_coins>("bonus_coins")
        .Field<&IngameUiManager::total_coins>("total_coins")
        .Field<&IngameUiManager::starTray>("starTray")
        .Field<&IngameUiManager::starObj>("starObj")
        .Field<&IngameUiManager::blackBG>("blackBG")
        .Field<&IngameUiManager::fuelObj>("fuelObj")
        .Field<&IngameUiManager::arrow>("arrow")
        .Field<&IngameUiManager::parking>("parking")
        .Field<&IngameUiManager::isFuelOver>("isFuelOver")
        .Field<&IngameUiManager::playerPos>("playerPos")
        .Field<&IngameUiManager::playerObj>("playerObj")
        .Field<&IngameUiManager::newValue>("newValue")
        .Field<&IngameUiManager::captainVoiceTiming>("captainVoiceTiming")
        .Field<&IngameUiManager::levelFailText>("levelFailText")
        .Method<&IngameUiManager::startGame>("startGame")
        .Method<&IngameUiManager::Refueling>("Refueling")
        .Method<&IngameUiManager::damageControl>("damageControl")
        .Method<&IngameUiManager::playCaptainsVoice>("playCaptainsVoice")
        .Method<&IngameUiManager::playCaptainsArrivalVoice>("playCaptainsArrivalVoice")
        .Method<&IngameUiManager::showLevelCompleteScreen>("showLevelCompleteScreen")
        .Method<&IngameUiManager::showLevelFailedScreen>("showLevelFailedScreen")
        .Method<&IngameUiManager::screenEyesBlinkEffect>("screenEyesBlinkEffect")
        .Method<&IngameUiManager::OnPause>("OnPause")
        .Method<&IngameUiManager::OnButtonClick>("OnButtonClick")
        .Method<&IngameUiManager::SwitchCamCount>("SwitchCamCount")
        .Method<&IngameUiManager::fadeIn>("fadeIn")
        .Method<&IngameUiManager::fadeOut>("fadeOut")
        .Static<&IngameUiManager::instance>("instance");
}

void IngameUiManager::Awake() {
}

void IngameUiManager::Start() {
}

void IngameUiManager::Update() {
}

void IngameUiManager::startGame() {
}

void IngameUiManager::Refueling() {
}

void IngameUiManager::damageControl(float damageValue) {
}

Routine IngameUiManager::playCaptainsVoice(int speechNo) {
    co_return;
}

Routine IngameUiManager::playCaptainsArrivalVoice(int speechNo) {
    co_return;
}

Routine IngameUiManager::showLevelCompleteScreen() {
    co_return;
}

Routine IngameUiManager::showLevelFailedScreen() {
    co_return;
}

void IngameUiManager::screenEyesBlinkEffect() {
}

void IngameUiManager::OnPause() {
}

void IngameUiManager::OnButtonClick(std::string _str) {
}

void IngameUiManager::SwitchCamCount() {
}

void IngameUiManager::fadeIn(float newvalue) {
}

void IngameUiManager::fadeOut(float newvalue) {
}

} // namespace game
