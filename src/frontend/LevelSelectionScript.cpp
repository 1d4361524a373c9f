/*
 * Runs the level-selection screen from button names passed in as strings. On start it fades the
 * screen in, sets the look of the ten tabs from the stored progress and shows the coin total. A
 * tab's button opens the pop-up, whose lines are filled only when its scale tween completes. The
 * text comes from the static levelIndexNo, which buttoClick doesn't set, so ProcessLevel must have
 * stored the level by then. Leaving sets GameManager::buttonClick before the scene is changed.
 */
#include "frontend/LevelSelectionScript.h"

#include "core/GameEnums.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/ScreenFade.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

namespace game {

using namespace platform;
using Sounds = SoundManager::Sounds;

namespace {

constexpr float kFadeSeconds = 3;
constexpr float kPopUpDelay = 0.5f;
constexpr const char* kComingSoon = "Coming Soon";

void SetActive(GameObject* object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

} // namespace

// The tweens name their callbacks as strings, so loaderFilling, showInfoText and
// showLevelInfoDummyText must stay registered under exactly the names used in Start and OpenPopUp.
void LevelSelectionScript::Reflect(Registrar<LevelSelectionScript>& r) {
    r.Field<&LevelSelectionScript::levelSelectionUI>("levelSelectionUI")
        .Field<&LevelSelectionScript::levelNo>("levelNo")
        .Field<&LevelSelectionScript::levelInfoText>("levelInfoText")
        .Field<&LevelSelectionScript::levelTab>("levelTab")
        .Field<&LevelSelectionScript::activeLevel>("activeLevel")
        .Field<&LevelSelectionScript::coin_text>("coin_text")
        .Field<&LevelSelectionScript::PlayButton>("PlayButton")
        .Method<&LevelSelectionScript::ProcessLevel>("ProcessLevel")
        .Method<&LevelSelectionScript::buttoClick>("buttoClick")
        .Method<&LevelSelectionScript::loaderFilling>("loaderFilling")
        .Method<&LevelSelectionScript::showInfoText>("showInfoText")
        .Method<&LevelSelectionScript::showLevelInfoDummyText>("showLevelInfoDummyText")
        .Static<&LevelSelectionScript::levelIndexNo>("levelIndexNo");
}

// The level is kept in two globals, and writing both here keeps them equal. Both are static, so
// the choice outlives this screen and LoadingScript can build its scene name from levelIndexNo.
void LevelSelectionScript::StoreLevel(int level) {
    GameEnums::currentLevel = level;
    levelIndexNo = level;
}

void LevelSelectionScript::Start() {
    SoundManager* sounds = SoundManager::instance.get();
    // Play is called only if the music source exists and is muted; music that is already audible
    // is not started again.
    if (AudioSource* bg = sounds ? sounds->BgSound.get() : nullptr; bg && bg->mute) {
        SoundManager::Play(Sounds::BG);
    }
    Tween::Value(gameObject(), 1, 0, kFadeSeconds).setEase("easeOutQuad").setOnUpdate("loaderFilling");
    CheckForLevelUnlock();
    if (sounds) {
        sounds->CheckMusicStatus();
    }
    if (GameManager* manager = GameManager::instance.get(); manager && coin_text) {
        coin_text->text = std::to_string(Prefs().GetInt(manager->TotalCoins, 0));
    }
}

// The stored number is the highest open tab index, not a count of levels. With 0 only tab 0 (level
// 1) is open; with 2, tabs 0 to 2 (levels 1 to 3) are open. If one of a tab's two objects is
// missing, the error is logged and the other is still switched.
void LevelSelectionScript::CheckForLevelUnlock() {
    for (int j = 0; j < kTabs; ++j) {
        const bool unlocked = j <= Prefs().GetInt(GameEnums::TotalLevelUnlocked, 0);
        GameObject* locked = j < static_cast<int>(levelTab.size()) ? levelTab[j].get() : nullptr;
        GameObject* open = j < static_cast<int>(activeLevel.size()) ? activeLevel[j].get() : nullptr;
        if (!locked || !open) {
            LogError(World::PathOf(gameObject()) + ": LevelSelectionScript has no " +
                     (locked ? "activeLevel" : "levelTab") + "[" + std::to_string(j) + "]; level " +
                     std::to_string(j + 1) + "'s tab may show the wrong look");
        }
        SetActive(locked, !unlocked);
        SetActive(open, unlocked);
    }
}

void LevelSelectionScript::loaderFilling(float newValue) {
    // Left on at alpha 0: it takes no touches, and the screen's own fade never switches it off.
    SetFade(Slot(kFade), newValue, false);
}

void LevelSelectionScript::buttoClick(std::string btnName) {
    // Tab names count from 1, so "level3" opens the pop-up with the Play button, while "level8" is
    // above kPlayableLevels and gets the coming-soon form. The level number is used here only for
    // that choice and is not stored.
    for (int level = 1; level <= kTabs; ++level) {
        if (btnName == "level" + std::to_string(level)) {
            OpenPopUp(level <= kPlayableLevels);
            return;
        }
    }
    if (btnName == "infoTextCloseBtn") {
        SoundManager::Play(Sounds::BUTTON);
        ClosePopUp();
    } else if (btnName == "nextBtn") {
        if (SoundManager* sounds = SoundManager::instance.get()) {
            sounds->muteSound(Sounds::BG);
        }
        GameManager::buttonClick = GameManager::gameSates::ingame;
        Leave("Loading");
    } else if (btnName == "BackBtn") {
        GameManager::buttonClick = GameManager::gameSates::menu;
        Leave("ShipSelection");
    } else if (btnName == "ads") {
        LogInfo("in show ads");
    }
}

// Opening runs in two stages: the backdrop and the Play button change at once, while the panel
// grows after kPopUpDelay and then calls one of the two text methods on this object. If the
// panel's slot is empty there is no tween, so the lines are never filled.
void LevelSelectionScript::OpenPopUp(bool playable) {
    SetActive(PlayButton.get(), playable);
    SetActive(Slot(kBackdrop), true);
    if (GameObject* panel = Slot(kPopUp)) {
        // A close still waiting out its delay must not shrink the pop-up just opened.
        Tween::Cancel(*panel);
        Tween::Scale(*panel, {1, 1, 1}, 0)
            .setDelay(kPopUpDelay)
            .setSpeed(playable ? 6 : 4)
            .setEase(playable ? "spring" : "linear")
            .setOnComplete(playable ? "showInfoText" : "showLevelInfoDummyText")
            .setCallbackTarget(gameObject());
    }
    SoundManager::Play(Sounds::BUTTON);
}

// The backdrop and the lines go at once, while the panel itself starts to shrink only after
// kPopUpDelay. The lines must be switched off here because FillLines switches them on again at the
// next opening.
void LevelSelectionScript::ClosePopUp() {
    if (GameObject* panel = Slot(kPopUp)) {
        Tween::Cancel(*panel); // an opening still on its way would fill the lines again
        Tween::Scale(*panel, {0, 0, 0}, 0).setDelay(kPopUpDelay).setSpeed(20).setEase("linear");
    }
    SetActive(Slot(kBackdrop), false);
    for (const ObjectRef& line : levelInfoText) {
        SetActive(line.get(), false);
    }
}

// Line i of the pop-up gets lines(i). Unset lines are skipped without shifting the others, and a
// line with no Text is still switched on. The sound plays once, after the loop.
template <class Lines> void LevelSelectionScript::FillLines(const Lines& lines) {
    for (size_t i = 0; i < levelInfoText.size(); ++i) {
        GameObject* line = levelInfoText[i].get();
        if (!line) {
            continue;
        }
        line->SetActive(true);
        if (Text* text = line->GetComponent<Text>()) {
            text->text = lines(i);
        }
    }
    SoundManager::Play(Sounds::INGAMEPOPUP);
}

void LevelSelectionScript::showInfoText() {
    // levelNo is indexed by the level number itself, unlike the tab lists: level 3 reads
    // levelNo[3] here but levelTab[2] above. With no entry for the level, every line is shown
    // blank, as are the lines beyond the end of the entry's texts.
    const Levels* info = levelIndexNo >= 0 && levelIndexNo < static_cast<int>(levelNo.size())
                             ? &levelNo[levelIndexNo]
                             : nullptr;
    if (!info) {
        LogError(World::PathOf(gameObject()) + ": LevelSelectionScript.levelNo has no entry " +
                 std::to_string(levelIndexNo) + "; the pop-up shows no text");
    }
    // The lambda keeps a bare pointer into levelNo. FillLines calls it before returning and
    // doesn't store it, so the pointer isn't used after this call.
    FillLines([info](size_t i) {
        return info && i < info->levelInfoText.size() ? info->levelInfoText[i] : std::string();
    });
}

void LevelSelectionScript::showLevelInfoDummyText() {
    FillLines([](size_t) { return std::string(kComingSoon); });
}

// The two leave panels are switched on before the scene change is requested.
void LevelSelectionScript::Leave(const std::string& scene) {
    SoundManager::Play(Sounds::BUTTON);
    SetActive(Slot(kLeaveB), true);
    SetActive(Slot(kLeaveA), true);
    GameManager::ChangeScene(scene);
}

GameObject* LevelSelectionScript::Slot(int slot) {
    return slots_.Get(levelSelectionUI, slot, gameObject());
}

} // namespace game
