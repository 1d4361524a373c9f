// Carries its object along a path of world positions at a steady speed in game time (a time
// scale of 0 holds it still): from wherever it is to the first waypoint, then on to each next
// one; at the last it stops, or heads for the first again when `loop` is set. With
// `faceAlongPath` the object's forward (+z) turns towards its direction of travel, easing
// round corners over about `turnTime` seconds, and rolls into turns by up to `maxBankAngle`
// degrees (0: level turns), as a plane does.
//
// The object is moved through its Transform each frame, so an object with a kinematic
// Rigidbody and colliders is carried too and reaches trigger volumes on the way.
//
//   {"type": "WaypointPathMover", "waypoints": [[0, 40, 0], [0, 40, 300]], "speed": 30,
//    "faceAlongPath": true, "maxBankAngle": 25}
//
// "Play" and "Stop" are callable by name (buttons, delayed calls, the driver).
#pragma once

#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

class WaypointPathMover final : public Component {
public:
    std::vector<Vec3> waypoints; // world positions, in order
    float speed = 10;            // units per second of game time
    bool loop = false;
    bool faceAlongPath = true;
    float turnTime = 0.5f;       // seconds to swing most of the way round a corner; 0 snaps
    float maxBankAngle = 0;      // degrees of roll in a tight turn
    bool playOnStart = false;

    // Sets off, or carries on from where Stop left it; after the last waypoint of a path that
    // does not loop, starts the path again from the first waypoint.
    void Play();
    // Holds the object where it is; Play carries on from there.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // The waypoint being headed for (the first before Play).
    int targetIndex() const { return target_; }
    // True once a path that does not loop has reached its last waypoint.
    bool finished() const { return finished_; }

    void Start() override;
    void Update() override;

    static void Reflect(Registrar<WaypointPathMover>& r);

private:
    bool PathUsable();
    void Face(Vec3 travel, float dt);

    int target_ = 0;
    bool playing_ = false;
    bool finished_ = false;
    bool warned_ = false;
    bool facingKnown_ = false;
    Quat heading_ = Quat::Identity(); // facing without the roll
    float bank_ = 0;
};

} // namespace platform
