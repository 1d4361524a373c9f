/*
 * Moves an object along its waypoints and turns it to face its travel. Play checks the path and
 * sets the playing state; each Update then spends the frame's distance on the way to the current
 * target, passing as many waypoints as it covers. The frame's net movement goes to Face, which
 * eases a roll-free heading and a separate bank angle and combines them only when writing the
 * rotation.
 */
#include "platform/motion/WaypointPathMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

// The yaw rate (degrees per second) at which a plane reaches its full bank.
constexpr float kFullBankYawRate = 45;

// Measured from +z towards +x, so (1, 0, 0) gives 90; the factor turns radians into degrees.
float YawOf(Vec3 forward) { return std::atan2(forward.x, forward.z) * 57.29578f; }

float WrapDegrees(float a) {
    while (a > 180) {
        a -= 360;
    }
    while (a < -180) {
        a += 360;
    }
    return a;
}

} // namespace

void WaypointPathMover::Reflect(Registrar<WaypointPathMover>& r) {
    r.Field<&WaypointPathMover::waypoints>("waypoints")
        .Field<&WaypointPathMover::speed>("speed")
        .Field<&WaypointPathMover::loop>("loop")
        .Field<&WaypointPathMover::faceAlongPath>("faceAlongPath")
        .Field<&WaypointPathMover::turnTime>("turnTime")
        .Field<&WaypointPathMover::maxBankAngle>("maxBankAngle")
        .Field<&WaypointPathMover::playOnStart>("playOnStart")
        .Method<&WaypointPathMover::Play>("Play")
        .Method<&WaypointPathMover::Stop>("Stop");
}

bool WaypointPathMover::PathUsable() {
    std::string problem;
    if (waypoints.empty()) {
        problem = "has no waypoints";
    } else if (!(speed > 0) || !std::isfinite(speed)) {
        problem = "speed " + std::to_string(speed) + " is not positive";
    }
    if (problem.empty()) {
        return true;
    }
    // The flag is not reset, so a mover logs once at most, even if a later Play fails for another
    // reason.
    if (!warned_) {
        LogWarning("WaypointPathMover on \"" + gameObject().name() + "\" " + problem + "; it stays still");
        warned_ = true;
    }
    return false;
}

void WaypointPathMover::Play() {
    if (!PathUsable()) {
        return;
    }
    // The second test covers a list that was shortened since the last run, which would leave the
    // index past its end.
    if (finished_ || target_ >= static_cast<int>(waypoints.size())) {
        target_ = 0;
        finished_ = false;
    }
    // Makes the next Face read the facing from the Transform again, picking up a rotation made
    // while stopped.
    facingKnown_ = false;
    playing_ = true;
}

void WaypointPathMover::Stop() { playing_ = false; }

void WaypointPathMover::Start() {
    if (playOnStart) {
        Play();
    }
}

void WaypointPathMover::Update() {
    if (!playing_) {
        return;
    }
    const float dt = Time::deltaTime();
    if (dt <= 0) {
        return;
    }
    const int count = static_cast<int>(waypoints.size());
    // The waypoint list is public and may have shrunk since Play, so the index is checked again
    // before use.
    if (count == 0 || target_ >= count) {
        playing_ = false;
        return;
    }
    Transform& t = transform();
    const Vec3 start = t.position();
    Vec3 at = start;
    float left = speed * dt;
    // One lap at most per frame, so a loop whose waypoints all coincide cannot spin forever.
    for (int hops = 0; left > 0 && hops <= count; ++hops) {
        const Vec3 to = waypoints[target_];
        const float gap = Vec3::Distance(at, to);
        if (gap > left) {
            at = at + (to - at) * (left / gap);
            break;
        }
        // Distance left over carries on to the next waypoint: with 3 units to spend and a waypoint
        // 1 unit away, 2 go towards the one after it.
        at = to;
        left -= gap;
        if (target_ + 1 < count) {
            ++target_;
        } else if (loop) {
            target_ = 0;
        } else {
            playing_ = false;
            finished_ = true;
            break;
        }
    }
    t.SetPosition(at);
    if (faceAlongPath) {
        Face(at - start, dt);
    }
}

void WaypointPathMover::Face(Vec3 travel, float dt) {
    Transform& t = transform();
    if (!facingKnown_) {
        const Vec3 f = t.forward();
        heading_ = Quat::LookRotation(Vec3::Distance(f, Vec3::Up()) < 1e-4f ? Vec3::Forward() : f);
        facingKnown_ = true;
    }
    // Hardly any movement gives no usable direction, so the rotation stays as it was.
    if (travel.SqrMagnitude() < 1e-10f) {
        return;
    }
    const Vec3 direction = travel.Normalized();
    // Near vertical travel, world up is almost parallel to the direction and cannot fix the roll,
    // so the heading's own up is used.
    const Vec3 up = std::abs(direction.y) > 0.999f ? heading_ * Vec3::Up() : Vec3::Up();
    const Quat wanted = Quat::LookRotation(direction, up);
    const float before = YawOf(heading_ * Vec3::Forward());
    // Exponential easing, so the result hardly depends on frame length: after `turnTime` seconds
    // about 95% of the way is covered (1 - e^-3).
    const float blend = turnTime > 0 ? 1 - std::exp(-dt * 3 / turnTime) : 1;
    heading_ = Quat::Slerp(heading_, wanted, blend);
    // Wrapping keeps a step across the ±180 seam small: from 179 to -179 is -358, which becomes 2.
    const float yawRate = WrapDegrees(YawOf(heading_ * Vec3::Forward()) - before) / dt;
    // Positive roll lifts the starboard side, so a turn to starboard (positive yaw) rolls negative.
    const float bankWanted = -std::clamp(yawRate / kFullBankYawRate, -1.0f, 1.0f) * maxBankAngle;
    // Eased with the same blend as the heading, so the roll builds up and levels out along with
    // the turn.
    bank_ += (bankWanted - bank_) * blend;
    t.SetRotation(heading_ * Quat::Euler(0, 0, bank_));
}

} // namespace platform
