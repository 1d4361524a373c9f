// Ends a level's opening camera shot: the scene data calls showEyesBlink() at the end of the
// shot; the HUD blinks the screen to black and, once it is fully black (3 s later, game time),
// the intro camera "IntroCam" hands over to the playing camera (camObj[0] off, camObj[1] on).
// On an object with any other name the object simply switches itself off then.
#pragma once

#include <vector>

#include "platform/Behaviours.h"

namespace game {

class IntroCameraScript : public platform::Behaviour {
public:
    static constexpr float kBlackAfterSeconds = 3;

    // 0: the intro camera to switch off; 1: the camera to switch on.
    std::vector<platform::Ref<platform::GameObject>> camObj = std::vector<platform::Ref<platform::GameObject>>(2);

    static void Reflect(platform::Registrar<IntroCameraScript>& r);

    void showEyesBlink();
    platform::Routine switchCam();
};

} // namespace game
