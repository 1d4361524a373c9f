// A plain chase camera: eases towards an anchor on the followed object (e.g. the ship's
// "CamPos") and looks at the object. Developer scenes chase with it; in levels the top view
// rides above the ship with it ("TopPos"). Without a target it follows the first object
// tagged `targetTag`, so it finds a ship that is spawned at run time.
#pragma once

#include <string>

#include "platform/Behaviours.h"

namespace game {

class SimpleFollowCamera : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> target; // the followed object
    std::string targetTag = "Player";           // followed when no target is set
    std::string anchorName = "CamPos";          // a child of the target to sit at
    float followSharpness = 4;                  // 1/s: how quickly it catches up
    float lookHeight = 1.5f;                    // aim this far above the target's origin

    static void Reflect(platform::Registrar<SimpleFollowCamera>& r);
    void LateUpdate() override;
};

} // namespace game
