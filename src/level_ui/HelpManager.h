// The tutorial overlay of a level. Only what the ship, the HUD and the cameras call on it so
// far: the overlay itself comes later, and every caller skips it while `instance` is unset.
#pragma once

#include <string>

#include "platform/Behaviours.h"
#include "platform/ui/Image.h"

namespace game {

class HelpManager : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    platform::Ref<platform::Image> faded;
    ObjectRef Camera;
    ObjectRef Horn;
    ObjectRef SkipButton;
    ObjectRef PauseBtn;
    ObjectRef PauseHelp;
    static inline platform::Ref<HelpManager> instance;
    ObjectRef starBlankTray;
    ObjectRef DamageHelp;
    ObjectRef destinationHelp;

    static void Reflect(platform::Registrar<HelpManager>& r);

    void Awake() override;

    void showTutorial(std::string objectToShow);
    void HideFaded(std::string btnName);
};

} // namespace game
