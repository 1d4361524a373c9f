// Swaps a circle for its second form and shows a curve. "circleround", "circleround2" and
// "PinkCurve1_2" are found by name on the first frame, the last two hidden; when the vehicle's
// front wheel (tag "Frontwheel") enters this trigger volume the first goes and the others appear.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation8_1 : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> circleround;
    platform::Ref<platform::GameObject> pinkcurve;
    platform::Ref<platform::GameObject> circleround2;

    static void Reflect(platform::Registrar<Animation8_1>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
