// A plain chase camera: eases towards an anchor on the followed object (e.g. the ship's
// "CamPos") and looks at the object. Developer scenes chase with it; in levels the top view
// rides above the ship with it ("TopPos"). Without a target it follows the first object
// tagged `targetTag`, so it finds a ship that is spawned at run time.
//
// Overhead, it instead keeps straight above the followed object at `overheadHeight`, lying flat
// (turned 90° about x: a camera looks straight down with north at the top of its picture), with
// no lag, so that things riding like this stay centred on the ship exactly. The radar does:
// its camera, its centre and the ship's own icon (`turnWithHeading`, so the icon points where
// the ship goes).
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
    bool overhead = false;
    float overheadHeight = 320;
    bool turnWithHeading = false;
    // Overhead with an orthographic camera on this object: its size is set each frame so that
    // the narrower side of its picture reaches this far from the centre (0 leaves it alone), so
    // the same ground shows on any screen shape.
    float overheadRadius = 0;

    static void Reflect(platform::Registrar<SimpleFollowCamera>& r);
    void LateUpdate() override;

private:
    void RideOverhead(platform::Transform& followed);
};

} // namespace game
