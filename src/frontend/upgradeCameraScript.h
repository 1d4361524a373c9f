// The garage's camera: eases to the viewpoint of the ship being shown, a fifth of the way per
// fifth of a second, so that browsing glides from ship to ship.
#pragma once

#include "platform/Behaviours.h"

#include <vector>

namespace game {

class upgradeCameraScript : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    static inline platform::Ref<upgradeCameraScript> instance;

    std::vector<ObjectRef> camPos = std::vector<ObjectRef>(5); // per ship: position and rotation
    int camIndex = 0;                                          // kept equal to the garage's shown ship

    static void Reflect(platform::Registrar<upgradeCameraScript>& r);

    void Start() override;
    void Update() override;

private:
    bool warned_ = false;
};

} // namespace game
