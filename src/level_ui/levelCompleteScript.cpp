#include "level_ui/levelCompleteScript.h"

namespace game {

using namespace platform;

void levelCompleteScript::Reflect(Registrar<levelCompleteScript>& r) {
    r.Field<&levelCompleteScript::stars>("stars")
        .Field<&levelCompleteScript::scoreText>("scoreText")
        .Field<&levelCompleteScript::totalScoreText>("totalScoreText")
        .Field<&levelCompleteScript::bonusText>("bonusText")
        .Field<&levelCompleteScript::levelCompleteBtn>("levelCompleteBtn")
        .Field<&levelCompleteScript::levelUpPopUp>("levelUpPopUp")
        .Field<&levelCompleteScript::x3Button>("x3Button")
        .Method<&levelCompleteScript::OnButtonClick>("OnButtonClick")
        .Method<&levelCompleteScript::calculateScore>("calculateScore")
        .Method<&levelCompleteScript::calculateScoreReward>("calculateScoreReward")
        .Method<&levelCompleteScript::ShowRewarded>("ShowRewarded")
        .Method<&levelCompleteScript::Reward>("Reward")
        .Method<&levelCompleteScript::ingameScoreDisplay>("ingameScoreDisplay")
        .Method<&levelCompleteScript::totalScoreDisplay>("totalScoreDisplay")
        .Method<&levelCompleteScript::init>("init")
        .Static<&levelCompleteScript::instance>("instance");
}

void levelCompleteScript::Awake() {
}

void levelCompleteScript::Start() {
}

void levelCompleteScript::OnButtonClick(std::string _str) {
}

void levelCompleteScript::calculateScore() {
}

void levelCompleteScript::calculateScoreReward() {
}

void levelCompleteScript::ShowRewarded() {
}

void levelCompleteScript::Reward() {
}

void levelCompleteScript::ingameScoreDisplay(int newValue) {
}

void levelCompleteScript::totalScoreDisplay(int newValue) {
}

Routine levelCompleteScript::init() {
    co_return;
}

int levelCompleteScript::StarsFor(int coins) { return coins > 200 ? 3 : coins > 100 ? 2 : 1; }

} // namespace game
