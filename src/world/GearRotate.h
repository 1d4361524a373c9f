// A cog of harbour machinery that keeps turning backwards about its own z axis, 20 degrees a
// second of game time.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class GearRotate : public platform::Behaviour {
public:
    static constexpr float kDegreesPerSecond = -20;

    static void Reflect(platform::Registrar<GearRotate>& r);

    void Update() override;
};

} // namespace game
