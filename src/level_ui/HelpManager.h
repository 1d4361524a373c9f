// The tutorial overlay of a level: a dimming layer and one help pop-up per control. When it is
// created it stores the tutorial as done, puts the full HUD up and, a second later, turns the
// radar on and removes itself; its steps act only while it exists, and every caller skips it
// once `instance` reads null.
//
// The control groups (`Throttle`, `Break`, `Steer`, `Camera`, `Horn`) are the HUD's own
// controls. A step that shows one also shows its coach mark, the group's child named "Help";
// the other pop-ups are fields of their own. Clearing the dimming puts every pop-up away again,
// so a bubble never outlives the dimmed moment it belongs to.
#pragma once

#include <string>

#include "platform/Behaviours.h"
#include "platform/ui/Image.h"

namespace game {

class HelpManager : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    platform::Ref<platform::Image> faded;
    ObjectRef Throttle; // the main lever; carries its AxisScrollbarHandler
    ObjectRef Break;
    ObjectRef Steer;
    ObjectRef Camera;
    ObjectRef Horn; // the horn button: its image is the face, its first child the hint
    ObjectRef MinMap;
    ObjectRef ParkingHelp;
    ObjectRef SkipButton;
    ObjectRef PauseBtn;
    ObjectRef fuelHelp;
    ObjectRef PauseHelp;
    static inline platform::Ref<HelpManager> instance;
    ObjectRef collectStarText;
    ObjectRef starBlankTray;
    ObjectRef hornHelp;
    bool isStop = false;
    static inline bool onlyOnce = false; // for the whole run of the game, across levels
    ObjectRef introCam;
    ObjectRef DamageHelp;
    ObjectRef destinationHelp;
    ObjectRef helpColliders;
    bool isthrottleAlreadyPressed = false;
    bool isStopAlreadyPressed = false;
    bool isHornAlreadyPressed = false;

    static void Reflect(platform::Registrar<HelpManager>& r);

    void Awake() override;
    void OnDestroy() override;

    // One help step by name ("fuel", "steer", "throttle", "camera", "radar", "horn", "parking",
    // "stop", "star"); any other name does nothing.
    void showTutorial(std::string objectToShow);
    // A control of a step was used: "throttle", "stop", or "" for any other clearing.
    void HideFaded(std::string btnName);
    void HideFadedForSteering();

    void delay();
    void fadeOut();
    void delayTime();

private:
    void Dim();
    void ClearDimming();
    void ShowGroup(const ObjectRef& group);
};

} // namespace game
