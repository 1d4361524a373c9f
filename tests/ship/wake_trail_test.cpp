// The wake and the bow wave of a hull moved through the engine loop at a set speed: nothing at
// rest, a ribbon that starts at the stern and spreads into a V behind it, foam that fades with
// age and is fainter the slower the ship, and a bow wave that grows with the speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/water/Ocean.h"
#include "ship/BowWave.h"
#include "ship/WakeTrail.h"

namespace {

using namespace platform;
using game::BowWave;
using game::WakeTrail;

// One frame at 60 a second, the step at which Sail moves the hull and runs the engine.
constexpr double kFrame = 1.0 / 60;

// A hull heading +z: its stern point carries the wake, its stem point the bow wave.
class WakeTrailTest : public ::testing::Test {
protected:
    // Behaviours are registered before the components are added, and problems logged by earlier
    // tests are dropped so they can't be taken for this one's.
    WakeTrailTest() {
        app::RegisterGameBehaviours();
        TakeLoggedProblems();
        hull = engine.world().Create("Hull");
        GameObject* stern = engine.world().Create("Stern");
        stern->transform().SetParent(&hull->transform(), false);
        // The stern is 5 behind the hull's centre and the stem 5 ahead, so the two effects start
        // 10 units apart on the line x 0.
        stern->transform().SetLocalPosition({0, 0, -5});
        // The renderer goes on before the effect that draws through it; the last test shows that a
        // WakeTrail without one switches itself off.
        sternRenderer = stern->AddComponent<MeshRenderer>();
        wake = stern->AddComponent<WakeTrail>();
        GameObject* stem = engine.world().Create("Stem");
        stem->transform().SetParent(&hull->transform(), false);
        stem->transform().SetLocalPosition({0, 0, 5});
        stemRenderer = stem->AddComponent<MeshRenderer>();
        bow = stem->AddComponent<BowWave>();
    }

    // Moves the hull before each frame, so the frame sees the new position: at 9 m/s that is 0.15
    // units a time. A speed of 0 still runs the frames, which lets old foam age. The small slack
    // in the loop's end keeps rounding in the summed time from adding a frame, so 1 second is 60
    // frames.
    void Sail(float speed, double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            hull->transform().SetPosition(hull->transform().position() + Vec3{0, 0, speed * float(kFrame)});
            engine.Frame(kFrame);
        }
    }

    // Widths are distances to one side of the track. A band with no vertex in it keeps its 0.
    struct Spread {
        float sternZ = 0;
        float nearWidth = 0, farWidth = 0; // the widest vertex near the stern and far aft
        float farDistance = 0;             // how far aft the farthest vertex is
        float nearAlpha = 0, farAlpha = 0;
        // Starts far below zero so that the first vertex replaces it; a ribbon wholly aft of the
        // stern leaves it negative.
        float aheadOfStern = -1e9f;        // the furthest any vertex reaches forward of the stern
    };
    // Reads the stern renderer's mesh, so a wake must have been laid before the call.
    Spread Measure() const {
        Spread s;
        const Transform& at = wake->transform();
        s.sternZ = at.position().z;
        const Mesh* mesh = sternRenderer->mesh.get();
        for (size_t i = 0; i < mesh->VertexCount(); ++i) {
            // The mesh is in the stern's own frame; world positions are needed to compare with the
            // stern's z and the track at x 0.
            const Vec3 p = at.TransformPoint(mesh->positions[i]);
            const float behind = s.sternZ - p.z;
            // A mesh without vertex colours counts as fully opaque.
            const float alpha = mesh->colors.empty() ? 1 : mesh->colors[i].a;
            s.aheadOfStern = std::max(s.aheadOfStern, -behind);
            s.farDistance = std::max(s.farDistance, behind);
            // Vertices between 2 and 12 units aft belong to neither band, which keeps young and
            // old foam clearly apart.
            if (behind < 2) {
                s.nearWidth = std::max(s.nearWidth, std::abs(p.x));
                s.nearAlpha = std::max(s.nearAlpha, alpha);
            } else if (behind > 12) {
                s.farWidth = std::max(s.farWidth, std::abs(p.x));
                s.farAlpha = std::max(s.farAlpha, alpha);
            }
        }
        return s;
    }

    Engine engine;
    GameObject* hull = nullptr;
    MeshRenderer* sternRenderer = nullptr;
    MeshRenderer* stemRenderer = nullptr;
    WakeTrail* wake = nullptr;
    BowWave* bow = nullptr;
};

TEST_F(WakeTrailTest, NothingAtRestThenAVFromTheSternThatFadesOnceStopped) {
    Sail(0, 1);
    EXPECT_EQ(wake->VertexCount(), 0u) << "a ship at rest leaves no wake";
    EXPECT_FALSE(sternRenderer->enabled());
    EXPECT_EQ(bow->VertexCount(), 0u) << "nor a bow wave";

    // The hull covers 22.5 units, enough for the ribbon to pass both the 12-unit band and the 15
    // units asked for below.
    Sail(9, 2.5);
    ASSERT_GT(wake->VertexCount(), 0u);
    EXPECT_TRUE(sternRenderer->enabled());
    // The bound allows nine vertices for each of the kept points, and for one more row at the
    // stern.
    EXPECT_LE(wake->VertexCount(), 9u * (wake->maxPoints + 1)) << "a few hundred vertices at most";
    const Spread s = Measure();
    EXPECT_LT(s.aheadOfStern, 0.01f) << "the wake starts at the stern, never under the deck";
    EXPECT_GT(s.farDistance, 15) << "expected the ribbon to reach far aft";
    // Each arm leaves the track at about 19 degrees.
    const float angle = std::atan((s.farWidth - s.nearWidth) / s.farDistance) * Mathf::Rad2Deg;
    // Taken from the growth in half width over the distance aft: 7 units over 20 would give about
    // 19 degrees. The near width may come from anywhere within 2 units of the stern, so the limits
    // are loose.
    EXPECT_GT(angle, 12) << "expected the arms to spread into a V, got " << angle << " degrees";
    EXPECT_LT(angle, 30) << "expected a narrow V, got " << angle << " degrees";
    EXPECT_LT(s.farAlpha, s.nearAlpha) << "older foam is fainter";

    // The extra 0.2 s is 12 frames beyond the lifetime, so the youngest foam has run out too.
    Sail(0, wake->lifetime + 0.2);
    EXPECT_EQ(wake->VertexCount(), 0u) << "once stopped the old foam fades away";
    EXPECT_FALSE(sternRenderer->enabled());
    EXPECT_EQ(bow->VertexCount(), 0u);
}

TEST_F(WakeTrailTest, ASlowerShipLeavesFainterFoamAndASmallerBowWave) {
    struct Run {
        float speed;
        float alpha = 0, bowStrength = 0, bowReach = 0;
    };
    // Both runs use the same hull, the slow one first. The fast run covers 18 units, so the slow
    // foam is far outside the 2 units from which the near alpha is read.
    Run runs[] = {{3}, {9}};
    for (Run& run : runs) {
        SCOPED_TRACE(run.speed);
        Sail(run.speed, 2);
        run.alpha = Measure().nearAlpha;
        run.bowStrength = bow->strength();
        const Mesh* mesh = stemRenderer->mesh.get();
        ASSERT_GT(mesh->VertexCount(), 0u);
        for (const Vec3& p : mesh->positions) {
            run.bowReach = std::max(run.bowReach, -p.z); // the stem's frame: aft is -z
            EXPECT_LT(p.z, 0.01f) << "the bow wave runs aft from the stem";
        }
    }
    EXPECT_LT(runs[0].alpha, runs[1].alpha);
    EXPECT_LT(runs[0].bowStrength, runs[1].bowStrength);
    EXPECT_LT(runs[0].bowReach, runs[1].bowReach);
    EXPECT_NEAR(runs[1].bowStrength, 1, 0.05f) << "full speed, full bow wave";
}

TEST_F(WakeTrailTest, TheBowThrowsSprayOnlyInHeavySeasAndUnderWay) {
    auto* spray = bow->gameObject().AddComponent<ParticleSystem>();
    // Starting from 0 means that a rate above it in the loop was set by the bow wave.
    spray->emissionRate = 0;
    auto* sea = engine.world().Create("Sea")->AddComponent<Ocean>();
    // The bow wave picks up its spray when it starts.
    engine.Frame(kFrame);
    struct Case {
        float waveScale;
        float speed;
        bool sprays;
    };
    // The last case follows the one that sprays, so it also checks that the spray is turned off
    // again when the sea calms.
    for (const Case c : {Case{1, 9, false}, Case{3, 0, false}, Case{3, 9, true}, Case{1.5f, 9, false}}) {
        SCOPED_TRACE(testing::Message() << "wave scale " << c.waveScale << ", " << c.speed << " m/s");
        sea->waveScale = c.waveScale;
        Sail(c.speed, 1.5);
        EXPECT_EQ(spray->emissionRate > 0, c.sprays) << "expected spray " << c.sprays << ", got a rate of "
                                                     << spray->emissionRate;
    }
}

TEST_F(WakeTrailTest, WithoutARendererItSaysSoAndStaysOut) {
    GameObject* bare = engine.world().Create("Bare");
    bare->AddComponent<WakeTrail>();
    // One frame is enough for the component to start, find no renderer and warn.
    engine.Frame(kFrame);
    std::string problems;
    for (const LogLine& line : TakeLoggedProblems()) {
        problems += line.text + "\n";
    }
    EXPECT_NE(problems.find("WakeTrail on Bare"), std::string::npos)
        << "expected a warning naming the object, got: " << problems;
    // Switching itself off keeps it from running on each later frame without a mesh to fill.
    EXPECT_FALSE(bare->GetComponent<WakeTrail>()->enabled());
}

} // namespace
