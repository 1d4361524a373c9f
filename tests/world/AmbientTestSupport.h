// A bare engine with the game's behaviours registered, for the ambient behaviours' tests:
// objects built in code, game time stepped frame by frame at 60 frames a second.
#pragma once

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Vec3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace ambienttest {

constexpr double kFrame = 1.0 / 60;

inline std::string Problems() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

inline ::testing::AssertionResult Near(platform::Vec3 actual, platform::Vec3 expected,
                                       float tolerance = 1e-4f) {
    if (platform::Vec3::Distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got (" << actual.x
           << ", " << actual.y << ", " << actual.z << ")";
}

struct AmbientScene {
    AmbientScene() {
        app::RegisterGameBehaviours();
        platform::TakeLoggedProblems();
    }

    platform::GameObject* Make(const std::string& name, platform::Vec3 position = {},
                               platform::GameObject* parent = nullptr) {
        platform::GameObject* o = engine.world().Create(name);
        if (parent) {
            o->transform().SetParent(&parent->transform(), false);
        }
        o->transform().SetPosition(position);
        return o;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Frame(kFrame);
        }
    }
    double Elapsed() { return engine.time().time; }
    // Steps until `seconds` of game time have passed (at a time scale above 0).
    void RunTo(double seconds) {
        while (Elapsed() < seconds - 1e-9) {
            engine.Frame(kFrame);
        }
    }

    platform::Engine engine;
};

} // namespace ambienttest
