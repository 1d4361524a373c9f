// The spinners (AutoRotate, StarRotation, GearRotate) on a real engine: each turns about its
// own axes at its rate in game time, so a tilted object spins about its tilted axis, and a
// time scale of 0 holds them still.
#include "platform/math/Quat.h"
#include "world/AmbientTestSupport.h"
#include "world/AutoRotate.h"
#include "world/GearRotate.h"
#include "world/StarRotation.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;

// Every object starts tilted 30 degrees about x, so "own axes" differ from the world's.
constexpr Vec3 kTilt{30, 0, 0};
// Quat::Angle reads equal rotations as up to 0.04 degrees apart (acos near 1 in float).
constexpr float kSame = 0.05f;

struct Spinner {
    const char* name;
    std::function<void(GameObject&)> add;
    Vec3 degreesPerSecond; // about the object's own axes
};

const Spinner kSpinners[] = {
    {"AutoRotate",
     [](GameObject& o) {
         auto* r = o.AddComponent<game::AutoRotate>();
         r->y_speed = 90;
     },
     {0, 90, 0}},
    {"AutoRotate all axes",
     [](GameObject& o) {
         auto* r = o.AddComponent<game::AutoRotate>();
         r->x_speed = 10;
         r->y_speed = -20;
         r->z_speed = 45;
     },
     {10, -20, 45}},
    {"StarRotation",
     [](GameObject& o) {
         auto* r = o.AddComponent<game::StarRotation>();
         r->z_rot = 120;
     },
     {0, 0, 120}},
    {"GearRotate", [](GameObject& o) { o.AddComponent<game::GearRotate>(); }, {0, 0, -20}},
};

// Where the object stands after `frames` frames of 1/60 s at its rate.
Quat Expected(const Spinner& s, int frames) {
    Quat q = Quat::Euler(kTilt);
    const float dt = static_cast<float>(ambienttest::kFrame);
    for (int i = 0; i < frames; ++i) {
        q = q * Quat::Euler(s.degreesPerSecond * dt);
    }
    return q;
}

TEST(Spinners, TurnAboutTheirOwnAxesInGameTimeAndFreezeAtTimeScaleZero) {
    for (const Spinner& s : kSpinners) {
        SCOPED_TRACE(s.name);
        ambienttest::AmbientScene scene;
        GameObject* o = scene.Make("Spinner");
        o->transform().SetLocalEulerAngles(kTilt);
        s.add(*o);
        scene.Frames(30);
        float off = Quat::Angle(o->transform().rotation(), Expected(s, 30));
        EXPECT_LT(off, 0.05f) << "expected the turn of half a second, " << off << " degrees off";

        const Quat held = o->transform().rotation();
        scene.engine.time().timeScale = 0;
        scene.Frames(30);
        EXPECT_LT(Quat::Angle(o->transform().rotation(), held), kSame) << "time scale 0 must hold it still";

        scene.engine.time().timeScale = 0.1f;
        scene.Frames(10);
        // Ten frames at a tenth of the speed: one frame's turn at full speed.
        off = Quat::Angle(o->transform().rotation(), held * Quat::Euler(s.degreesPerSecond * (1.0f / 60)));
        EXPECT_LT(off, 0.05f) << "expected game time, not real time; " << off << " degrees off";
        EXPECT_EQ(ambienttest::Problems(), "");
    }
}

TEST(Spinners, AutoRotateResetPositionRestoresTheFirstFrameRotation) {
    ambienttest::AmbientScene scene;
    GameObject* o = scene.Make("Vane");
    o->transform().SetLocalEulerAngles(kTilt);
    auto* r = o->AddComponent<game::AutoRotate>();
    r->y_speed = 90;
    scene.Frames(45);
    ASSERT_GT(Quat::Angle(o->transform().rotation(), Quat::Euler(kTilt)), 40);
    ASSERT_TRUE(r->CallMethod("ResetPosition"));
    EXPECT_LT(Quat::Angle(o->transform().rotation(), Quat::Euler(kTilt)), kSame);
}

} // namespace
