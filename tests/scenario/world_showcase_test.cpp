// The world showcase sailed through the real game, headless, with the HUD's own lever and wheel:
// the ship's front wheel sets off the sky track and the sea-level set pieces, opens the bridge,
// rides the lift up and down, starts the plane that crashes ahead, and the storm comes and goes
// from the developer's buttons. Every station is checked where it ends up.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/water/Ocean.h"
#include "scenario/Autopilot.h"
#include "scenario/LevelRun.h"
#include "world/Loopmove.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using scenario::Autopilot;
using scenario::Helm;
using scenario::LevelRun;

float Z(LevelRun& run) { return run.ship().transform().position().z; }

void ExpectAt(LevelRun& run, const std::string& path, Vec3 expected) {
    GameObject* o = run.Find(path);
    ASSERT_NE(o, nullptr) << path;
    const Vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, expected.x, 0.01f) << path;
    EXPECT_NEAR(p.y, expected.y, 0.01f) << path;
    EXPECT_NEAR(p.z, expected.z, 0.01f) << path;
}

// The route's markers still ahead of the ship (the route runs north).
std::vector<Vec3> Ahead(LevelRun& run, const std::vector<Vec3>& route) {
    std::vector<Vec3> left;
    for (const Vec3& p : route) {
        if (p.z > Z(run) + 10) {
            left.push_back(p);
        }
    }
    return left;
}

float WaveScale(LevelRun& run) { return run.Find("Sea")->GetComponent<platform::Ocean>()->waveScale; }

TEST(WorldShowcase, EveryStationWorksOnOneRun) {
    LevelRun run("WorldShowcase");
    ASSERT_TRUE(run.started());
    run.Seconds(1);
    const auto route = scenario::RoutePoints(run.engine());
    ASSERT_GE(route.size(), 2u);

    // Characters stand in the pose their flag names.
    auto* phone = run.Find("PeopleQuay/Person_talkingOnPhone")->GetComponent<platform::Animator>();
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->GetBool("TalkingOnPhone"));
    EXPECT_FALSE(phone->GetBool("Dancing"));

    // The storm from the developer's buttons: up over 5 s, rain in the view, and down again.
    ASSERT_TRUE(run.Click("DevPanel/Row/BtnSTORM"));
    run.Seconds(6);
    EXPECT_NEAR(WaveScale(run), 5, 1e-3);
    EXPECT_TRUE(run.Active("OrbitCamera/RainView"));
    EXPECT_TRUE(run.Active("Lightning"));
    ASSERT_TRUE(run.Click("DevPanel/Row/BtnCALM"));
    run.Seconds(6);
    EXPECT_NEAR(WaveScale(run), 1, 1e-3);
    EXPECT_FALSE(run.Active("OrbitCamera/RainView"));

    Helm helm(run);
    helm.TakeWheel();
    helm.SetLever(1);
    Autopilot pilot(run, helm);

    // The sky track: every gate passed, every piece where its set piece sends it.
    ASSERT_TRUE(pilot.Follow(route, [&] { return Z(run) > -300; }, 60)) << run.Status();
    run.Seconds(3);
    ExpectAt(run, "SkyTrack/platform5", {158, 51.57875f, -5});
    ExpectAt(run, "SkyTrack/cubemove", {112.2627f, 60.71103f, -4.770049f});
    EXPECT_TRUE(run.Active("SkyTrack/curve2_1"));
    EXPECT_TRUE(run.Active("SkyTrack/ramp"));
    EXPECT_FALSE(run.Active("SkyTrack/platform3_anim"));
    EXPECT_FALSE(run.Active("SkyTrack/circleround"));

    // The boom lifts, the sign swings, the bridge opens.
    ASSERT_TRUE(pilot.Follow(Ahead(run, route), [&] { return Z(run) > 230; }, 120)) << run.Status();
    EXPECT_NEAR(run.Find("SeaSetPieces/BoomBar")->transform().position().y, 15, 0.01f);
    EXPECT_NEAR(run.Find("SeaSetPieces/SignPivot")->transform().eulerAngles().y, 90, 0.5f);
    EXPECT_NEAR(run.Find("Bridge/LeafW")->transform().eulerAngles().z, 50, 0.5f);
    EXPECT_NEAR(run.Find("Bridge/LeafE")->transform().eulerAngles().z, 310, 0.5f);

    // The lift: stop over its deck, ride up under the lift's rig and come down again.
    helm.SetLever(0.62f);
    ASSERT_TRUE(pilot.Follow({{0, 0, 300}, {0, 0, 340}}, [&] { return Z(run) > 292; }, 40)) << run.Status();
    helm.SetLever(0.5f);
    ASSERT_TRUE(pilot.Follow({{0, 0, 340}}, [&] { return run.ship().transform().parent() != nullptr; }, 40))
        << "the deck never took the ship: " << run.Status();
    EXPECT_EQ(run.ship().transform().parent()->gameObject().name(), "Lift");
    float highest = 0;
    run.RunUntil([&] {
        highest = std::max(highest, run.ship().transform().position().y);
        return run.ship().transform().parent() == nullptr;
    }, 30);
    EXPECT_GT(highest, 2) << "the lift raised the ship out of the water";
    EXPECT_EQ(run.ship().transform().parent(), nullptr) << "the ship is let go when it floats off the deck";

    // The plane has crashed ahead: it exploded and fell into the sea.
    GameObject* plane = run.Find("Plane");
    EXPECT_TRUE(run.Active("Plane/Explosion"));
    EXPECT_FALSE(plane->GetComponent<platform::Rigidbody>()->isKinematic);
    EXPECT_LT(plane->transform().position().y, 0);

    EXPECT_GT(run.hud().damageBar->fillAmount, 0) << run.Status();
}

} // namespace
