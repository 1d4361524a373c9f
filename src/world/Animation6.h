// Two sets of planks that flip over while their platforms slide into place, when the vehicle's
// front wheel (tag "Frontwheel") enters this trigger volume: the first planks turn at once, the
// rest starts a second later through three delayed calls.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation6 : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    ObjectRef rotateplanks;
    ObjectRef platform1_1;
    ObjectRef platform1_2;
    ObjectRef rotateplanks2;
    ObjectRef platform2_1;
    ObjectRef platform2_2;

    static void Reflect(platform::Registrar<Animation6>& r);

    void OnTriggerEnter(platform::Collider& other) override;

    void RotatePlanks();
    void RotatePlanks2Rotate();
    void RotatePlanks2Move();
};

} // namespace game
