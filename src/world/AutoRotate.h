// Spins an object about its own axes at a steady rate (wind vanes, radar dishes, signs).
// ResetPosition puts it back as it stood on its first frame, for scene data that wants a
// spinner to start over.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class AutoRotate : public platform::Behaviour {
public:
    int x_speed = 0; // degrees per second
    int y_speed = 0;
    int z_speed = 0;

    static void Reflect(platform::Registrar<AutoRotate>& r);

    void Start() override;
    void Update() override;
    void ResetPosition();

private:
    platform::Quat startRotation_;
};

} // namespace game
