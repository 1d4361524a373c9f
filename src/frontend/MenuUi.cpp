/*
 * Runs the main menu: a timed opening, the settings stored as preferences, and the buttons that
 * lead on. Start records the two pages' sizes before any pop-in can change them, and then init
 * starts the fade, the slides and the sounds, which run side by side on their own delays. A
 * settings button writes its preference, and a Check method then reads it back to choose the
 * sprites, so the buttons show what is stored. Panels are reached through Slot, and a step whose
 * panel is missing is skipped.
 */
#include "frontend/MenuUi.h"

#include "core/GameEnums.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/SoundManager.h"
#include "frontend/ScreenFade.h"
#include "frontend/StoreLinks.h"
#include "platform/ui/Image.h"

namespace game {

using namespace platform;
using Sounds = SoundManager::Sounds;

namespace {

constexpr float kFadeSeconds = 3;
constexpr float kTitleAfter = 3;
constexpr float kSlideSeconds = 0.4f;
constexpr float kPageSeconds = 0.6f;

} // namespace

// Tweens, Invoke and StartCoroutine name their targets as strings, so loaderFilling, showTitle and
// menuSoundEffects must stay registered under these names even though they are private.
void MenuUi::Reflect(Registrar<MenuUi>& r) {
    r.Field<&MenuUi::menuUI>("menuUI")
        .Field<&MenuUi::music_ON>("music_ON")
        .Field<&MenuUi::music_OFF>("music_OFF")
        .Field<&MenuUi::arrow_ON>("arrow_ON")
        .Field<&MenuUi::arrow_OFF>("arrow_OFF")
        .Field<&MenuUi::steer_ON>("steer_ON")
        .Field<&MenuUi::steer_Off>("steer_Off")
        .Field<&MenuUi::tilt_ON>("tilt_ON")
        .Field<&MenuUi::tilt_OFF>("tilt_OFF")
        .Field<&MenuUi::low_ON>("low_ON")
        .Field<&MenuUi::low_OFF>("low_OFF")
        .Field<&MenuUi::medium_ON>("medium_ON")
        .Field<&MenuUi::medium_OFF>("medium_OFF")
        .Field<&MenuUi::high_ON>("high_ON")
        .Field<&MenuUi::high_OFF>("high_OFF")
        .Field<&MenuUi::MusicBtn>("MusicBtn")
        .Field<&MenuUi::ArrowBtn>("ArrowBtn")
        .Field<&MenuUi::SteerBtn>("SteerBtn")
        .Field<&MenuUi::TiltBtn>("TiltBtn")
        .Field<&MenuUi::LowBtn>("LowBtn")
        .Field<&MenuUi::MediumBtn>("MediumBtn")
        .Field<&MenuUi::HighBtn>("HighBtn")
        .Field<&MenuUi::menu_score>("menu_score")
        .Method<&MenuUi::buttoClick>("buttoClick")
        .Method<&MenuUi::SwitchMusicControl>("SwitchMusicControl")
        .Method<&MenuUi::CheckArrow>("CheckArrow")
        .Method<&MenuUi::CheckTilt>("CheckTilt")
        .Method<&MenuUi::CheckSteer>("CheckSteer")
        .Method<&MenuUi::CheckLowQuality>("CheckLowQuality")
        .Method<&MenuUi::CheckMediumQuality>("CheckMediumQuality")
        .Method<&MenuUi::CheckHighQuality>("CheckHighQuality")
        .Method<&MenuUi::SettingPageAnimation>("SettingPageAnimation")
        .Method<&MenuUi::CreditPageAnimation>("CreditPageAnimation")
        .Method<&MenuUi::PlaySound>("PlaySound")
        .Method<&MenuUi::Privacy>("Privacy")
        .Method<&MenuUi::ExitGame>("ExitGame")
        .Method<&MenuUi::menuSoundEffects>("menuSoundEffects")
        .Method<&MenuUi::loaderFilling>("loaderFilling")
        .Method<&MenuUi::showTitle>("showTitle");
}

void MenuUi::Awake() {
    SoundManager::Play(Sounds::BG);
}

void MenuUi::Start() {
    for (int slot : {kCreditsPage, kSettingsPage}) {
        if (GameObject* page = Slot(slot)) {
            // PopIn relies on these sizes being taken while the pages are still as the scene set
            // them. A page missing here gets no entry, and PopIn then falls back on the scale the
            // page has at that moment.
            pageScales_[slot] = page->transform().localScale();
        }
    }
    SoundManager::Play(Sounds::BG); // music already playing goes on
    init();
    Invoke("showTitle", kTitleAfter);
}

void MenuUi::init() {
    StartCoroutine("menuSoundEffects");
    Tween::Value(gameObject(), 1, 0, kFadeSeconds).setEase("easeOutQuad").setOnUpdate("loaderFilling");
    // The delays run against the order of the calls: kSlideC moves first at 1.5 seconds, kSlideB
    // follows at 1.7 and kSlideA at 1.9.
    SlideIn(kSlideA, -571.5f, 1.9f);
    SlideIn(kSlideB, -571.42f, 1.7f);
    SlideIn(kSlideC, -571.5f, 1.5f);
    if (GameObject* title = Slot(kTitle)) {
        // The title is inactive until it is shown; by then it stands at full size.
        Tween::Scale(*title, {1, 1, title->transform().localScale().z}, 0.3f).setEase("spring");
    }
    InitDefaultSettings();
}

// Only x is animated, as kAxisX asks, so the zeros given for y and z don't move the item.
void MenuUi::SlideIn(int slot, float x, float delay) {
    if (GameObject* item = Slot(slot)) {
        Tween::MoveAxes(*item, kAxisX, {x, 0, 0}, kSlideSeconds, true).setDelay(delay).setEase("spring");
    }
}

// The waits add up from the start of the menu: pops at about 1.5, 1.7 and 3.2 seconds, and the
// prompt at about 4.2. The first two fall as kSlideC and kSlideB set off, the third just after the
// title appears at 3. Changing a slide delay or kTitleAfter means changing these waits as well.
Routine MenuUi::menuSoundEffects() {
    co_await WaitForSeconds(1.5);
    SoundManager::Play(Sounds::POPUP);
    co_await WaitForSeconds(0.2);
    SoundManager::Play(Sounds::POPUP);
    co_await WaitForSeconds(1.5);
    SoundManager::Play(Sounds::POPUP);
    co_await WaitForSeconds(1);
    if (GameObject* prompt = Slot(kPrompt)) {
        prompt->SetActive(true);
    }
    co_await NextFrame();
}

void MenuUi::loaderFilling(float newValue) {
    SetFade(Slot(kFade), newValue, true);
}

void MenuUi::showTitle() {
    if (GameObject* title = Slot(kTitle)) {
        title->SetActive(true);
    }
}

// Defaults are written only while the FirstRun key is absent, so later visits keep the player's
// choices. The three Check calls come after the defaults because they read the same keys. The coin
// total gets no default here and is read as 0 when absent.
void MenuUi::InitDefaultSettings() {
    PrefStore& prefs = Prefs();
    if (!prefs.HasKey(GameEnums::FirstRun)) {
        prefs.SetInt(GameEnums::Quality, 1);
        prefs.SetInt(GameEnums::Control, 0);
        // Zero still leaves level 1 open, because level selection compares this number with a tab
        // index that starts at 0.
        prefs.SetInt(GameEnums::TotalLevelUnlocked, 0);
        prefs.SetInt(GameEnums::LevelSelected, 1);
        prefs.SetInt(GameEnums::Music, 1);
        prefs.SetInt(GameEnums::FirstRun, 1);
    }
    CheckMusic();
    CheckForQualitySettings();
    CheckForControlSettings();
    if (Text* score = menu_score.get()) {
        // Without a GameManager the key falls back to a literal name, so the score line is still
        // filled.
        const std::string key = GameManager::instance ? GameManager::instance->TotalCoins : "TotalCoins";
        score->text = std::to_string(prefs.GetInt(key, 0));
    }
}

// A stored value other than 0 or 1 leaves the button's sprite as it is. The sound manager is told
// in every case, so a change made by SwitchMusicControl reaches it at once.
void MenuUi::CheckMusic() {
    const int music = Prefs().GetInt(GameEnums::Music, 1);
    if (music == 1) {
        SetLook(MusicBtn, "MusicBtn", music_ON);
    } else if (music == 0) {
        SetLook(MusicBtn, "MusicBtn", music_OFF);
    }
    if (SoundManager* sounds = SoundManager::instance.get()) {
        sounds->CheckMusicStatus();
    }
}

void MenuUi::CheckForQualitySettings() {
    int quality = Prefs().GetInt(GameEnums::Quality, 1);
    // An out-of-range number is shown as medium, but the stored value isn't corrected. After this
    // exactly one of the three comparisons below is true, so one button gets its ON sprite and the
    // other two get OFF.
    if (quality < 0 || quality > 2) {
        quality = 1;
    }
    SetLook(LowBtn, "LowBtn", quality == 0 ? low_ON : low_OFF);
    SetLook(MediumBtn, "MediumBtn", quality == 1 ? medium_ON : medium_OFF);
    SetLook(HighBtn, "HighBtn", quality == 2 ? high_ON : high_OFF);
}

void MenuUi::CheckForControlSettings() {
    int control = Prefs().GetInt(GameEnums::Control, 0);
    LogInfo("Controls: " + std::to_string(control));
    // As with quality, a bad value changes only what is shown, here to arrows. The log line above
    // prints the number as stored, before this fallback.
    if (control < 0 || control > 2) {
        control = 0;
    }
    SetLook(ArrowBtn, "ArrowBtn", control == 0 ? arrow_ON : arrow_OFF);
    SetLook(TiltBtn, "TiltBtn", control == 1 ? tilt_ON : tilt_OFF);
    SetLook(SteerBtn, "SteerBtn", control == 2 ? steer_ON : steer_Off);
}

// The field name serves only the error message, which tells which button lacks its Image. The
// other buttons are still updated.
void MenuUi::SetLook(const ObjectRef& button, const char* field, const SpriteRef& look) {
    Image* image = button ? button->GetComponent<Image>() : nullptr;
    if (!image) {
        LogError(World::PathOf(gameObject()) + ": MenuUi." + field + " has no Image; its look is not shown");
        return;
    }
    image->sprite = look;
}

void MenuUi::SwitchMusicControl() {
    PrefStore& prefs = Prefs();
    // Any value other than 1 turns to 1, so a stray number is put right by one press.
    prefs.SetInt(GameEnums::Music, prefs.GetInt(GameEnums::Music, 1) == 1 ? 0 : 1);
    CheckMusic();
}

// The value is stored first because CheckForControlSettings takes nothing from the caller and
// reads the preference again. StoreQuality works the same way.
void MenuUi::StoreControl(int control) {
    Prefs().SetInt(GameEnums::Control, control);
    CheckForControlSettings();
}

void MenuUi::StoreQuality(int quality) {
    Prefs().SetInt(GameEnums::Quality, quality);
    CheckForQualitySettings();
}

void MenuUi::CheckArrow() {
    StoreControl(0);
}

void MenuUi::CheckTilt() {
    StoreControl(1);
}

void MenuUi::CheckSteer() {
    StoreControl(2);
}

void MenuUi::CheckLowQuality() {
    StoreQuality(0);
}

void MenuUi::CheckMediumQuality() {
    StoreQuality(1);
}

void MenuUi::CheckHighQuality() {
    StoreQuality(2);
}

void MenuUi::SettingPageAnimation() {
    PopIn(kSettingsPage);
}

void MenuUi::CreditPageAnimation() {
    PopIn(kCreditsPage);
}

void MenuUi::PopIn(int slot) {
    if (GameObject* page = Slot(slot)) {
        // A page closed and opened again while it was still growing must grow to its own size,
        // not to the size it had reached.
        Tween::Cancel(*page);
        const Vec3 own = pageScales_.count(slot) ? pageScales_[slot] : page->transform().localScale();
        page->transform().SetLocalScale(own);
        // Width and height grow from nothing, while z starts at its final value and so doesn't
        // change.
        Tween::ScaleFrom(*page, {0, 0, own.z}, kPageSeconds).setEase("spring");
    }
}

void MenuUi::PlaySound(std::string sound_name) {
    if (sound_name == "BTN") {
        SoundManager::Play(Sounds::BUTTON);
    }
}

void MenuUi::Privacy() {
    // An empty address means there is nothing to open, and the button then does nothing more. The
    // rate link below follows the same rule.
    const std::string url = SettingText("privacyPolicyUrl", "the privacy policy cannot be opened");
    if (!url.empty()) {
        System().OpenURL(url);
    }
}

void MenuUi::ExitGame() {
    System().Quit();
}

void MenuUi::buttoClick(std::string btnName) {
    if (btnName == "TapToContinue") {
        if (GameObject* prompt = Slot(kPrompt)) {
            prompt->SetActive(false);
        }
        for (int slot : {kLeaveB, kLeaveA}) {
            if (GameObject* panel = Slot(slot)) {
                panel->SetActive(true);
            }
        }
        // The state is set before the scene change is requested, the same order level selection
        // uses when it leaves.
        GameManager::buttonClick = GameManager::gameSates::upgrade;
        GameManager::ChangeScene("ShipSelection");
        SoundManager::Play(Sounds::POPUP);
    } else if (btnName == "RATE") {
        const std::string url = StoreLinks::RateUrl();
        if (!url.empty()) {
            System().OpenURL(url);
        }
    }
    // "SettingsBtn", "CreditsBtn" and their back buttons: the scene's bindings do the work.
}

GameObject* MenuUi::Slot(int slot) {
    return slots_.Get(menuUI, slot, gameObject());
}

} // namespace game
