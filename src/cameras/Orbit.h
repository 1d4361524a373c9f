// The level's outside camera: after every frame's updates it sits a fixed distance behind one
// of the two anchors riding with the player's ship ("CamPos" in the follow and top views,
// "SidePos" in the cabin and side views, turned 35 degrees), eases its yaw and height towards
// their targets and looks at the anchor.
//
// Hits shake it: Shake(strength) adds to a shake level (0 … 1) that falls to zero at
// shakeDecay per second of game time; the camera is pushed off its path by up to shakeMetres
// times the level squared, so small knocks stay small and a crash jolts.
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
    float shakeMetres = 0.9f;
    float shakeDecay = 1.6f;

    static inline platform::Ref<Orbit> instance;

    static void Reflect(platform::Registrar<Orbit>& r);

    void Start() override;
    void LateUpdate() override;

    // The shortest signed turn from yaw `from` to yaw `to`, in degrees: −180 < D ≤ 180.
    static float ShortestTurn(float from, float to);

    // Shakes the level's outside camera, if there is one; strength 1 is a full crash.
    static void Shake(float strength);
    void AddShake(float strength);
    float shakeLevel() const { return shake_; }
    // How far the shake moved the camera this frame.
    platform::Vec3 shakeOffset() const { return offset_; }

private:
    platform::Vec3 ShakeOffset();

    float shake_ = 0;
    float shakeClock_ = 0;
    platform::Vec3 offset_;
};

} // namespace game
