// Makes the cabin's control canvas render through the cabin camera ("CabinCam"), which rides
// in the player's ship.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class CabinCanvasManager : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> cabin_cams;

    static void Reflect(platform::Registrar<CabinCanvasManager>& r);

    void Start() override;
};

} // namespace game
