// The main menu: an opening sequence (fade from black, items sliding in, the title, the
// pops, the prompt), the first-run defaults of the settings, the settings page (music,
// controls, quality), the credits page, the rate and privacy links, quitting, and the way on
// to the garage. Panels live in `menuUI` at fixed slots; opening and closing the two pages
// is done by the buttons' own bindings, the code adds their pop-in.
#pragma once

#include "frontend/PanelSlots.h"
#include "platform/Behaviours.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <map>
#include <string>
#include <vector>

namespace game {

class MenuUi : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;
    using SpriteRef = platform::AssetRef<platform::Sprite>;

    // Slots of `menuUI` the code uses.
    static constexpr int kTitle = 5, kPrompt = 6, kSlideA = 8, kSlideB = 9, kFade = 10, kLeaveA = 11,
                         kLeaveB = 12, kSlideC = 13, kCreditsPage = 14, kSettingsPage = 15;

    std::vector<ObjectRef> menuUI = std::vector<ObjectRef>(16);
    SpriteRef music_ON, music_OFF, arrow_ON, arrow_OFF, steer_ON, steer_Off, tilt_ON, tilt_OFF;
    SpriteRef low_ON, low_OFF, medium_ON, medium_OFF, high_ON, high_OFF;
    ObjectRef MusicBtn, ArrowBtn, SteerBtn, TiltBtn, LowBtn, MediumBtn, HighBtn; // each with an Image
    platform::Ref<platform::Text> menu_score;

    static void Reflect(platform::Registrar<MenuUi>& r);

    void Awake() override;
    void Start() override;

    void buttoClick(std::string btnName);
    void SwitchMusicControl();
    void CheckArrow();
    void CheckTilt();
    void CheckSteer();
    void CheckLowQuality();
    void CheckMediumQuality();
    void CheckHighQuality();
    void SettingPageAnimation();
    void CreditPageAnimation();
    void PlaySound(std::string sound_name);
    void Privacy();
    void ExitGame();

private:
    void init();
    platform::Routine menuSoundEffects();
    void loaderFilling(float newValue);
    void showTitle();
    void InitDefaultSettings();
    void CheckMusic();
    void CheckForQualitySettings();
    void CheckForControlSettings();
    void StoreControl(int control);
    void StoreQuality(int quality);
    void PopIn(int slot);
    void SlideIn(int slot, float x, float delay);
    void SetLook(const ObjectRef& button, const char* field, const SpriteRef& look);
    platform::GameObject* Slot(int slot);

    PanelSlots slots_{"MenuUi.menuUI"};
    std::map<int, platform::Vec3> pageScales_; // the pages' own sizes, as the scene gives them
};

} // namespace game
