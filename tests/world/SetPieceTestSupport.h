// A physics scene for the set-piece tests: set pieces loaded from small JSON fixtures, and a
// kinematic "Vehicle" (a hull tagged "Player", 6 m long along z) carrying the parts set pieces
// react to, "front wheel" (tag "Frontwheel") 2.5 m ahead of its centre and "rear wheel" 2.5 m
// behind, that the test places with a part over a volume and steps.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/EngineTestSupport.h"
#include "physics/PhysicsTestSupport.h"
#include "platform/log/Log.h"
#include "world/WorldBehaviours.h"

namespace setpiecetest {

using Json = nlohmann::json;

inline constexpr float kWheelOffset = 2.5f;

// A free-standing trigger cube of `size` at `at` carrying one component.
inline Json Volume(const std::string& name, platform::Vec3 at, Json component, float size = 2) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {size, size, size}}}, component}}};
}

inline Json Plain(const std::string& name, platform::Vec3 at, platform::Vec3 euler = {}) {
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {euler.x, euler.y, euler.z}}};
}

inline Json Part(const std::string& name, const std::string& tag, float z) {
    return {{"name", name},
            {"tag", tag},
            {"position", {0, 0, z}},
            {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 1, 1}}}}}};
}

// Parked far from everything; Place() brings it to a volume.
inline Json Vehicle() {
    return {
        {"name", "Vehicle"},
        {"tag", "Player"},
        {"position", {0, 0, -500}},
        {"components",
         {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
          {{"type", "BoxCollider"}, {"size", {2, 1, 6}}}}},
        {"children",
         {Part("front wheel", "Frontwheel", kWheelOffset), Part("rear wheel", "Untagged", -kWheelOffset)}}};
}

inline float Folded(float degrees) {
    return std::fmod(std::fmod(degrees + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f;
}

inline std::string Text(platform::Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Angles compared folded, so that 300 and -60 agree.
inline bool SameAngles(platform::Vec3 a, platform::Vec3 b, float tolerance = 0.05f) {
    return std::fabs(Folded(a.x - b.x)) <= tolerance && std::fabs(Folded(a.y - b.y)) <= tolerance &&
           std::fabs(Folded(a.z - b.z)) <= tolerance;
}

inline bool Near(platform::Vec3 a, platform::Vec3 b, float tolerance = 1e-3f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

class SetPieceScene : public physicstest::PhysicsScene {
public:
    SetPieceScene() { game::RegisterWorldBehaviours(); }

    // Loads the objects (the vehicle added) and runs the first frame.
    void Load(Json objects) {
        platform::TakeLoggedProblems();
        objects.push_back(Vehicle());
        ASSERT_TRUE(engine.LoadSceneJson(Json{{"objects", objects}}, "SetPieces")) << engine.LastLoadError();
        Seconds(1.0 / 60);
    }

    platform::GameObject* Find(const std::string& path) {
        platform::GameObject* o = engine.world().FindPath(path);
        EXPECT_NE(o, nullptr) << "no object " << path;
        return o;
    }
    platform::Vec3 Position(const std::string& path) { return Find(path)->transform().position(); }
    platform::Vec3 Euler(const std::string& path) { return Find(path)->transform().eulerAngles(); }

    // Puts the vehicle with its centre at `at` (a teleport) and runs a frame of kPlaceFrame
    // seconds, which holds a physics step, so that what now overlaps is reported.
    static constexpr double kPlaceFrame = 0.02;
    void PlaceVehicle(platform::Vec3 at) {
        Find("Vehicle")->transform().SetPosition(at);
        engine.Frame(kPlaceFrame);
    }
    // With the named part ("front wheel", "rear wheel") over `volume`'s centre, the other part
    // and the hull's far end outside a 2 m volume.
    void PartOver(const std::string& part, platform::Vec3 volume) {
        const float offset = part == "front wheel" ? kWheelOffset : -kWheelOffset;
        PlaceVehicle(volume - platform::Vec3{0, 0, offset});
    }
    void VehicleAway() { PlaceVehicle({0, 0, -500}); }
};

} // namespace setpiecetest
