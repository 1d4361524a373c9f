// Runs a level from the player's side: spawns the chosen ship at "PlayerPos" and fades the
// picture in, drains and shows the fuel gauge, shows the hull bar that collisions lower, plays
// the captain's opening and arrival speeches with subtitles, keeps the level's coin tally and
// the view index, ends the level (complete after parking, failed when fuel or hull run out)
// and answers the in-level buttons. Reached by the ship, the cameras and the end screens
// through `instance`.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviours.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace game {

class IngameUiManager : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;
    using ImageRef = platform::Ref<platform::Image>;

    ImageRef fuelBar;
    ImageRef damageBar; // its fill is the hull condition, 1 undamaged
    ObjectRef levelCompleteScreen;
    ObjectRef levelFailedScreen;
    static inline platform::Ref<IngameUiManager> instance;
    platform::Ref<platform::Text> captainsSpeechText;
    int camCount = 0; // 0 follow, 1 cabin, 2 side, 3 top
    bool isGameOver = false;
    std::vector<ObjectRef> UI_To_Hide;
    ImageRef star;
    platform::Ref<platform::Scrollbar> MainViewScroll;
    platform::Ref<platform::Scrollbar> CabinViewScroll;
    platform::Ref<platform::Animator> PopUpAnimator;
    std::vector<ImageRef> starflash = std::vector<ImageRef>(3);
    int coins = 0;
    int bonus_coins = 0;
    int total_coins = 0;
    std::vector<ObjectRef> starTray = std::vector<ObjectRef>(3);
    std::vector<ObjectRef> starObj = std::vector<ObjectRef>(3);
    ObjectRef blackBG;
    ImageRef fuelObj;
    ObjectRef arrow;
    ObjectRef parking;
    bool isFuelOver = false;
    ObjectRef playerPos;
    ObjectRef playerObj;
    float newValue = 1; // the fuel level
    int captainVoiceTiming = 0;
    std::string levelFailText;

    static void Reflect(platform::Registrar<IngameUiManager>& r);

    void Awake() override;
    void Start() override;
    void Update() override;

    void startGame();
    void Refueling();
    void damageControl(float damageValue);
    platform::Routine playCaptainsVoice(int speechNo);
    platform::Routine playCaptainsArrivalVoice(int speechNo);
    platform::Routine showLevelCompleteScreen();
    platform::Routine showLevelFailedScreen();
    void screenEyesBlinkEffect();
    void OnPause();
    void OnButtonClick(std::string _str);
    void SwitchCamCount();
    void fadeIn(float newvalue);
    void fadeOut(float newvalue);

    // Puts the throttle to stop the way the end screens and collisions do: the main lever's
    // axis input is given 0.5 (the axis reads 0), then both levers are moved to 0.5, their
    // change handlers running. Levers that are not there are skipped.
    void StopThrottle();

private:
    void SpawnPlayer();
    // The ship template by name, or nullptr when it is missing, broken or not a ship (reported).
    platform::GameObject* UsableShip(const std::string& name);
    void WarnAboutMissingParts() const;
    // The fade from black: 1 → 0 over 2 s after 1 s, through "fadeOut".
    void StartClearing();
    // Both speeches: the opening one beeps first and hands over to the tutorial at its end.
    platform::Routine Speech(int speechNo, bool opening);
};

} // namespace game
