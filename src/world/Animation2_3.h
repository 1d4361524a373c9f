// A curve that slides into place when the vehicle's front wheel (tag "Frontwheel") enters this
// trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation2_3 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> curveanim;

    static void Reflect(platform::Registrar<Animation2_3>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
