// A curve and its turning piece, found by name ("curveRight2", "curveRot") each time, that
// slide (and turn) into place when the vehicle's front wheel (tag "Frontwheel") enters this
// trigger volume.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Animation3 : public platform::Behaviour {
public:
    static void Reflect(platform::Registrar<Animation3>& r);

    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace game
