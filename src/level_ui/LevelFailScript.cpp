/*
 * Fills and animates the failure screen each time it is enabled. OnEnable stops the throttle
 * through the HUD, takes the failure reason from it and pops in the panel and the two buttons; a
 * missing piece is logged and the rest still goes on. The reason has to be stored in the HUD
 * before the screen is activated, because it is not read again later. OnButtonClick then loads the
 * scene that belongs to the button's name.
 */
#include "level_ui/LevelFailScript.h"

#include "core/SoundManager.h"
#include "level_ui/IngameUiManager.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Scrollbar.h"

namespace game {

using namespace platform;

namespace {

constexpr float kPopInSpeed = 15;

} // namespace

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
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        hud->StopThrottle();
        showLevelfailedText(hud->levelFailText);
    } else {
        LogError(World::PathOf(gameObject()) +
                 ": no IngameUiManager in the level; the throttle is left as it is and no reason is shown");
    }
    // The delays stagger the entrance: the panel at 0.3 s, retry at 0.5 s, home at 0.6 s.
    PopIn(levelfailedPopUp, "levelfailedPopUp", 0.3f, "spring");
    PopIn(retryBtn, "retryBtn", 0.5f, "easeOutElastic");
    PopIn(homeBtn, "homeBtn", 0.6f, "easeOutElastic");
    SoundManager::Play(SoundManager::Sounds::LFSOUND);
}

void LevelFailScript::Start() {
    instance = this;
}

void LevelFailScript::OnButtonClick(std::string _str) {
    // The screen may be up while the HUD's slow-down or a tutorial step still slows the game;
    // whichever scene comes next runs at full speed.
    if (_str == "HOME" || _str == "RETRY" || _str == "NEXT") {
        Time::SetTimeScale(1);
    }
    if (_str == "HOME") {
        SceneManager::LoadScene("Menu");
    } else if (_str == "RETRY") {
        SceneManager::LoadScene(SceneManager::ActiveSceneName());
    } else if (_str == "NEXT") {
        SceneManager::LoadScene("ShipSelection");
    }
}

void LevelFailScript::showLevelfailedText(std::string text) {
    if (Text* line = levelFailedText.get()) {
        // The parameter is this method's own copy, so moving from it leaves the HUD's
        // levelFailText as it was.
        line->text = std::move(text);
    } else {
        LogError(World::PathOf(gameObject()) +
                 ": LevelFailScript.levelFailedText is not set; the reason is not shown");
    }
}

// The field name serves only the error message, which can then say which reference is unset.
void LevelFailScript::PopIn(const ObjectRef& object, const char* field, float delay, const char* ease) {
    if (GameObject* o = object.get()) {
        Tween::Scale(*o, {1, 1, 1}, 0).setDelay(delay).setSpeed(kPopInSpeed).setEase(ease);
    } else {
        LogError(World::PathOf(gameObject()) + ": LevelFailScript." + field +
                 " is not set; it cannot pop in");
    }
}

} // namespace game
