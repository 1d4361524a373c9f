// Steers a level's ship along a list of points through the HUD's wheel, as a careful player
// would: it aims at the next point, eases the helm as the bow comes round, and moves on once
// the point is close.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "scenario/LevelRun.h"

namespace scenario {

// Degrees from the bow to the point, positive to starboard.
inline float BearingTo(const platform::Transform& ship, platform::Vec3 point) {
    platform::Vec3 f = ship.forward();
    platform::Vec3 d = point - ship.position();
    return std::atan2(d.x * f.z - d.z * f.x, d.x * f.x + d.z * f.z) * 180.0f / 3.14159265f;
}

inline float FlatDistance(platform::Vec3 a, platform::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The marker objects "Route/R1", "Route/R2", … in order.
inline std::vector<platform::Vec3> RoutePoints(platform::Engine& engine) {
    std::vector<platform::Vec3> points;
    for (int i = 1;; ++i) {
        auto* marker = engine.world().FindPath("Route/R" + std::to_string(i));
        if (!marker) {
            return points;
        }
        points.push_back(marker->transform().position());
    }
}

class Autopilot {
public:
    Autopilot(LevelRun& run, Helm& helm) : run_(run), helm_(helm) {}

    // Aims by where the ship is going rather than where its bow points: a ship that skids
    // wide in the turns (a big or a fast one) would otherwise keep drifting off the line.
    void SteerByCourse(bool on) { byCourse_ = on; }
    // Lets the run aim somewhere else than the line for a while (at a pick-up beside it): `aim`
    // returns true and sets the point when it wants to.
    void AimOverride(std::function<bool(platform::Vec3&)> aim) { aim_ = std::move(aim); }

    // One frame's helm towards `point`.
    void SteerFor(platform::Vec3 point) {
        platform::GameObject& ship = run_.ship();
        float yawRate = 0;
        float bearing = BearingTo(ship.transform(), point);
        if (auto* body = ship.GetComponent<platform::Rigidbody>()) {
            yawRate = body->angularVelocity().y * 180.0f / 3.14159265f; // degrees per second
            const platform::Vec3 v = body->velocity();
            const platform::Vec3 f = ship.transform().forward();
            if (byCourse_ && std::hypot(v.x, v.z) > 1 && v.x * f.x + v.z * f.z > 0) {
                const platform::Vec3 d = point - ship.transform().position();
                bearing = std::atan2(d.x * v.z - d.z * v.x, d.x * v.x + d.z * v.z) * 180.0f / 3.14159265f;
            }
        }
        helm_.Steer(bearing / 35.0f - yawRate / 25.0f);
    }

    // Follows the line through the points until `stop` holds or the time runs out; true if
    // `stop` held. It aims `lookAhead` metres along the line beyond the ship's place on it, so
    // the ship keeps to the line instead of cutting corners towards each point.
    bool Follow(const std::vector<platform::Vec3>& points, const std::function<bool()>& stop, double seconds,
                float lookAhead = 30) {
        std::vector<platform::Vec3> line = points;
        line.insert(line.begin(), run_.ship().transform().position());
        size_t segment = 0;
        return run_.RunUntil(
            [&] {
                if (stop()) {
                    return true;
                }
                const platform::Vec3 p = run_.ship().transform().position();
                // Move on once the ship is past the end of its segment.
                while (segment + 2 < line.size() && Along(line[segment], line[segment + 1], p) >= 1) {
                    ++segment;
                }
                platform::Vec3 target = Ahead(line, segment, p, lookAhead);
                platform::Vec3 elsewhere;
                if (aim_ && aim_(elsewhere)) {
                    target = elsewhere;
                }
                SteerFor(target);
                return false;
            },
            seconds);
    }

private:
    // Where p's projection falls on a → b: 0 at a, 1 at b.
    static float Along(platform::Vec3 a, platform::Vec3 b, platform::Vec3 p) {
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float length2 = dx * dx + dz * dz;
        return length2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length2 : 1;
    }
    // The point `distance` further along the line than p's projection on segment `i`.
    static platform::Vec3 Ahead(const std::vector<platform::Vec3>& line, size_t i, platform::Vec3 p, float distance) {
        float t = std::max(0.0f, Along(line[i], line[i + 1], p));
        for (; i + 1 < line.size(); ++i, t = 0) {
            const platform::Vec3 a = line[i], b = line[i + 1];
            const float length = FlatDistance(a, b);
            const float left = (1 - t) * length;
            if (distance <= left || i + 2 == line.size()) {
                const float u = length > 0 ? std::min(1.0f, t + distance / length) : 1;
                return a + (b - a) * u;
            }
            distance -= left;
        }
        return line.back();
    }

    LevelRun& run_;
    Helm& helm_;
    bool byCourse_ = false;
    std::function<bool(platform::Vec3&)> aim_;
};

} // namespace scenario
