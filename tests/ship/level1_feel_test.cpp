// What a player feels of Level1's ship through the real game, headless: the wake and the bow
// wave only once under way, and a rock crash that splashes, throws debris, shakes the camera
// and buzzes the phone hard.
#include <gtest/gtest.h>

#include <algorithm>

#include "cameras/Orbit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/system/SystemServices.h"
#include "scenario/LevelRun.h"
#include "ship/BowWave.h"
#include "ship/WakeTrail.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using scenario::Helm;
using scenario::LevelRun;

// Both tests play a fresh LevelRun of level 1 and read the effects off live objects: foam vertex
// counts, the bow wave's strength, the follow camera's shake level, the particle objects under the
// ship and the recorded vibrations. On reaches a named child of the ship and gives null when the
// child or its component is missing, so its results are asserted before use. The Helm works the
// lever as a player would, and the LevelRun calls move game time on between the checks.
template <class T> T* On(GameObject& ship, const char* child) {
    platform::Transform* t = ship.transform().Find(child);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

TEST(Level1Feel, TheWakeAndBowWaveComeWithHeadway) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    // A second passes with no lever order, so the zero counts below come from a running game and
    // not from its first frame.
    run.Seconds(1);
    auto* wake = On<game::WakeTrail>(run.ship(), "FoamStern");
    auto* bow = On<game::BowWave>(run.ship(), "FoamBow");
    ASSERT_NE(wake, nullptr) << "the ship's stern has no wake";
    ASSERT_NE(bow, nullptr) << "the ship's bow has no bow wave";
    EXPECT_EQ(wake->VertexCount(), 0u) << "at rest: no wake";
    EXPECT_EQ(bow->VertexCount(), 0u) << "at rest: no bow wave";

    Helm helm(run);
    helm.SetLever(1);
    run.Seconds(5);
    EXPECT_GT(wake->VertexCount(), 50u) << "under way the wake trails behind: " << run.Status();
    EXPECT_GT(bow->strength(), 0.3f) << "expected a clear bow wave at full ahead, got " << bow->strength();
}

TEST(Level1Feel, ARockCrashSplashesShakesTheCameraAndBuzzes) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    run.Seconds(0.5);
    GameObject& ship = run.ship();
    // Straight at the big rock off the first bend, at a good speed.
    GameObject* rock = run.engine().world().FindPath("Rocks/Rock01");
    ASSERT_NE(rock, nullptr) << "Level1 has no Rocks/Rock01";
    const Vec3 r = rock->transform().position();
    // The ship starts 22 short of the rock along z, at its own height, with the bow along +z. At 9
    // m/s that gap closes in about 2.4 s, well inside the 6 s limit below.
    ship.transform().SetPosition({r.x, ship.transform().position().y, r.z - 22});
    ship.transform().SetRotation(platform::Quat::Euler(0, 0, 0));
    auto* body = ship.GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetVelocity({0, 0, 9});
    Helm helm(run);
    helm.SetLever(1);

    // Checked first because the lambda below dereferences the instance.
    ASSERT_NE(game::Orbit::instance.get(), nullptr) << "the level has no follow camera";
    float shake = 0;
    // The highest shake is kept along the way, as the level falls again with time. The run ends at
    // the first hull log entry.
    ASSERT_TRUE(run.RunUntil(
        [&] {
            shake = std::max(shake, game::Orbit::instance->shakeLevel());
            return !run.HullLog().empty();
        },
        6))
        << "the ship never hit the rock: " << run.Status();
    // One more frame, so that a shake first visible in the frame after the log entry still counts.
    run.Frames(1);
    shake = std::max(shake, game::Orbit::instance->shakeLevel());
    EXPECT_GT(shake, 0.5f) << "expected a rock crash to shake the camera hard, got " << shake;

    platform::Transform* effect = ship.transform().Find("Sparks(Clone)");
    ASSERT_NE(effect, nullptr) << "no hit effect at the contact";
    for (const char* part : {"Splash", "Debris"}) {
        platform::Transform* t = effect->Find(part);
        ASSERT_NE(t, nullptr) << "the hit effect has no " << part;
        auto* ps = t->gameObject().GetComponent<platform::ParticleSystem>();
        ASSERT_NE(ps, nullptr) << part;
        EXPECT_TRUE(t->gameObject().activeInHierarchy()) << part;
    }
    // The list of vibrations belongs to the recording services; with another kind the cast gives
    // null and the test stops here.
    auto* system = dynamic_cast<platform::RecordingSystemServices*>(&run.engine().system());
    ASSERT_NE(system, nullptr);
    ASSERT_FALSE(system->Vibrations().empty()) << "a crash is felt in the hand";
    EXPECT_GE(system->Vibrations().front(), 200) << "expected a long buzz for a crash";

    // A shake of at most 1 that loses shakeDecay a second is gone after 1 / shakeDecay seconds: a
    // decay of 2 would need 0.5 s, plus the 0.1 s margin. The check wants exactly 0, so the level
    // must stop there.
    run.Seconds(1.0f / game::Orbit::instance->shakeDecay + 0.1);
    EXPECT_EQ(game::Orbit::instance->shakeLevel(), 0) << "the shake dies away";
}

} // namespace
