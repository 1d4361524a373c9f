// A curve, found by name ("curve2_1") and hidden on the first frame, that appears when the
// vehicle's front wheel (tag "Frontwheel") enters this trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation8 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> curve2_1;

    static void Reflect(platform::Registrar<Animation8>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
