// The level's outside camera: after every frame's updates it sits a fixed distance behind one
// of the two anchors riding with the player's ship ("CamPos" in the follow and top views,
// "SidePos" in the cabin and side views, turned 35 degrees), eases its yaw and height towards
// their targets and looks at the anchor.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class Orbit : public platform::Behaviour {
public:
    using TransformRef = platform::Ref<platform::Transform>;

    TransformRef player;
    TransformRef startPos;
    TransformRef sidePos;
    float height = 3.5f;
    float distance = 10;
    float damp_height = 10;
    float damp_rotation = 3;
    platform::Vec3 rot_offset;
    platform::Vec3 transformEulerAngles;

    static void Reflect(platform::Registrar<Orbit>& r);

    void Start() override;
    void LateUpdate() override;

    // The shortest signed turn from yaw `from` to yaw `to`, in degrees: −180 < D ≤ 180.
    static float ShortestTurn(float from, float to);
};

} // namespace game
