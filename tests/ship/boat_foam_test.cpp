// The foam: its shared materials tinted with the speed ahead or astern, the fade once the ship
// is disabled (and what removal and re-enabling do to it), showing and hiding the foam systems,
// and the ship's fields as scene data names them.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "platform/render/ParticleSystem.h"
#include "ship/ShipTestSupport.h"

namespace {

using namespace platform;
using game::BoatController;
using shiptest::FoamMaterial;
using shiptest::ShipScene;
using shiptest::TintAlpha;

// Deriving from the scene as well lets the tests call its helpers and reach its engine directly.
// Both materials are shared by the ships of a test, so what one ship does to the foam shows on the
// other's.
class BoatFoam : public ::testing::Test, public ShipScene {
protected:
    BoatController* Player(float startAccel = 0) {
        // The fields are filled in the setup callback, before the ship starts, because the start
        // already clears the ahead foam. The body is frozen: the tint follows the thrust in
        // `accel`, not real movement.
        return Ship<BoatController>("Player", {}, {}, RigidbodyConstraints::FreezeAll,
                                    [&](BoatController& s) {
                                        s.isPlayer = true;
                                        s.accel = startAccel;
                                        s.particleMat = ahead;
                                        s.reverseParticleMat = astern;
                                    });
    }

    // 0.9 matches none of the tints a ship is expected to set here, so reading it back means the
    // material was left alone.
    AssetRef<Material> ahead = FoamMaterial("ShipTestFoamAhead", 0.9f);
    AssetRef<Material> astern = FoamMaterial("ShipTestFoamAstern", 0.9f);
};

TEST_F(BoatFoam, PlayerStartsWithTheAheadFoamClearAndScriptedShipsLeaveItAlone) {
    Ship<BoatController>("Rival", {0, 0, 20}, {}, RigidbodyConstraints::FreezeAll, [&](BoatController& s) {
        s.particleMat = ahead;
        s.reverseParticleMat = astern;
        // A mark to steer for, so that the scripted ship has a course during its steps.
        s.wayPoint = {Make("Mark", {0, 0, 100})};
    });
    Settle();
    Steps(5);
    EXPECT_EQ(TintAlpha(ahead), 0.9f);
    EXPECT_EQ(TintAlpha(astern), 0.9f);

    Player();
    Settle();
    // The start changes the opacity alone; the colour stays white and the astern material keeps
    // its 0.9.
    EXPECT_EQ(ahead->GetColor("_TintColor"), (Color{1, 1, 1, 0}));
    EXPECT_EQ(TintAlpha(astern), 0.9f);
}

struct TintCase {
    const char* what;
    float startAccel;
    float throttle;
    float ahead; // after one step
    float astern;
};

// The opacity is the thrust over the full speed of 100: 40 gives 0.4 and -15 gives 0.15. In the
// second row full astern still yields 0.4 ahead, because the tint is set before the step changes
// the thrust. The 0 ahead in the last two rows comes from the ship's start.
const TintCase kTints[] = {
    {"ahead: the share of full speed", 40, 1, 0.4f, 0.9f},
    {"the speed before the step counts, not the throttle", 40, -1, 0.4f, 0.9f},
    {"astern: the share as an opacity", -15, -1, 0, 0.15f},
    {"stopped: the astern foam clears", 0, 0, 0, 0},
};

TEST_F(BoatFoam, TintFollowsTheSpeedAheadOrAstern) {
    for (const TintCase& c : kTints) {
        SCOPED_TRACE(c.what);
        // The materials outlive each ship, so the tints left by the previous row are reset before
        // the next one starts.
        ahead->SetColor("_TintColor", {1, 1, 1, 0.9f});
        astern->SetColor("_TintColor", {1, 1, 1, 0.9f});
        BoatController* ship = Player(c.startAccel);
        Throttle(c.throttle);
        Settle();
        Steps(1);
        EXPECT_NEAR(TintAlpha(ahead), c.ahead, 1e-6f)
            << "expected ahead " << c.ahead << ", got " << TintAlpha(ahead);
        EXPECT_NEAR(TintAlpha(astern), c.astern, 1e-6f)
            << "expected astern " << c.astern << ", got " << TintAlpha(astern);
        // Removed before the next row, or two players would be tinting the same materials.
        DestroyImmediate(&ship->gameObject());
        engine.Frame(0);
    }
}

TEST_F(BoatFoam, AtExactlyZeroTheAsternFoamClearsAndTheAheadFoamKeepsItsLastValue) {
    BoatController* ship = Player();
    Throttle(1);
    Settle();
    // Twenty steps of 0.5.
    Steps(20); // thrust 10
    ASSERT_EQ(ship->accel, 10);
    Throttle(0);
    // The thrust goes from 10 to 10.5, then 21 steps of 0.5 bring it to 0. The tint is one step
    // behind, so the ahead foam last saw 0.5, and the extra step is needed for the astern foam to
    // see 0 and clear.
    Steps(23); // one more at full (the step before the Update that reads the throttle), 21 down, one to see 0
    ASSERT_EQ(ship->accel, 0);
    EXPECT_FLOAT_EQ(TintAlpha(ahead), 0.005f) << "expected the last share ahead (0.5 / 100)";
    EXPECT_EQ(TintAlpha(astern), 0.0f);
    Throttle(-1);
    // The first of these steps still runs with the throttle at 0. The other nine lower the thrust
    // by 1 each, so it is -8 when the tenth step sets the tint and -9 afterwards.
    Steps(10);
    EXPECT_FLOAT_EQ(TintAlpha(ahead), 0.005f);
    EXPECT_FLOAT_EQ(TintAlpha(astern), 0.08f) << "expected -8 / 100 before the tenth step";
}

TEST_F(BoatFoam, DisablingTheShipFadesTheAheadFoamOverTwoSeconds) {
    BoatController* ship = Player(50);
    // Half throttle holds a thrust of 50, so the tint is a steady 0.5 before the ship is disabled.
    Throttle(0.5f);
    Settle();
    Steps(1);
    ASSERT_FLOAT_EQ(TintAlpha(ahead), 0.5f);
    ship->SetEnabled(false);
    enginetest::RunFrames(engine, 60);
    // easeOutQuad halfway: 1 − (1 − 0.5)² of the way from 1 to 0.
    EXPECT_NEAR(TintAlpha(ahead), 0.25f, 0.02f) << "expected 0.25 after a second, got " << TintAlpha(ahead);
    // One frame more than the second half needs, so that the fade has passed its end and its tween
    // is gone from the list.
    enginetest::RunFrames(engine, 61);
    EXPECT_EQ(TintAlpha(ahead), 0.0f) << "expected exactly 0 at the end, got " << TintAlpha(ahead);
    EXPECT_EQ(engine.tweens().Count(), 0u);
    EXPECT_EQ(shiptest::ProblemsText(), "");
}

TEST_F(BoatFoam, ReEnabledMidFadeTheSpeedDrivesTheFoamAgain) {
    BoatController* ship = Player(40);
    Throttle(0.4f);
    Settle();
    ship->SetEnabled(false);
    // Half a second, a quarter of the way into the fade.
    enginetest::RunFrames(engine, 30);
    ship->SetEnabled(true);
    enginetest::RunFrames(engine, 30);
    // 40 / 100, set again from the thrust. A fade still running would have reached about 0.25 by
    // now.
    EXPECT_FLOAT_EQ(TintAlpha(ahead), 0.4f) << "expected the fade stopped, got " << TintAlpha(ahead);
}

// Taking the ship away disables it too, but here that must not begin the two-second fade, which
// would go on working for a ship that no longer exists.
TEST_F(BoatFoam, RemovingTheShipStartsNoFadeThatOutlivesIt) {
    for (bool now : {false, true}) {
        SCOPED_TRACE(now ? "removed at once" : "removed at the end of the frame");
        BoatController* ship = Player(30);
        Throttle(0.3f);
        Settle();
        Steps(1);
        ASSERT_FLOAT_EQ(TintAlpha(ahead), 0.3f);
        if (now) {
            DestroyImmediate(&ship->gameObject());
        } else {
            Destroy(&ship->gameObject());
        }
        // 150 frames are about 2.5 s, longer than a whole fade, so one that had started would have
        // changed the 0.3.
        enginetest::RunFrames(engine, 150);
        EXPECT_FLOAT_EQ(TintAlpha(ahead), 0.3f);
        EXPECT_EQ(engine.tweens().Count(), 0u);
        EXPECT_EQ(shiptest::ProblemsText(), "");
    }
}

TEST_F(BoatFoam, SetFoamVisibleTouchesOnlyTheFoamSystems) {
    BoatController* ship = Player();
    auto system = [&](const std::string& name, Transform* parent, const AssetRef<Material>& m) {
        GameObject* o = Make(name);
        o->transform().SetParent(parent);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->material = m;
        return ps;
    };
    ParticleSystem* bowWave = system("BowWave", &ship->transform(), ahead);
    ParticleSystem* wake = system("Wake", &ship->transform(), astern);
    // Placed below another foam system and inactive, so it is found only by a search that goes
    // deeper than direct children and includes hidden objects.
    ParticleSystem* stowed = system("Stowed", &bowWave->transform(), ahead);
    stowed->gameObject().SetActive(false);
    ParticleSystem* smoke = system("Smoke", &ship->transform(), FoamMaterial("ShipTestSmoke", 1));
    ParticleSystem* plain = system("Plain", &ship->transform(), {});
    // It uses the ahead material but has no parent: sharing the material is not enough, the system
    // must also belong to the ship.
    ParticleSystem* elsewhere = system("OtherShipFoam", nullptr, ahead);

    // Both the ship's astern material and the plain system's material are now empty. A bare
    // comparison would treat them as equal and hide the plain system.
    ship->reverseParticleMat = {};
    // Called by name with its argument, the way scene events reach a method; the assertion fails
    // if the name is not found.
    ASSERT_TRUE(ship->CallMethod("SetFoamVisible", false));
    EXPECT_FALSE(bowWave->rendererEnabled);
    EXPECT_FALSE(stowed->rendererEnabled) << "inactive foam is hidden too";
    EXPECT_TRUE(wake->rendererEnabled) << "an unset astern material matches nothing";
    EXPECT_TRUE(plain->rendererEnabled) << "a system without a material is not foam";
    EXPECT_TRUE(smoke->rendererEnabled);
    EXPECT_TRUE(elsewhere->rendererEnabled) << "only the ship's own systems";

    ship->reverseParticleMat = astern;
    ship->SetFoamVisible(false);
    EXPECT_FALSE(wake->rendererEnabled);
    // Showing has to bring back the inactive system as well. The last three were never hidden and
    // must simply remain visible.
    ship->SetFoamVisible(true);
    for (ParticleSystem* ps : {bowWave, wake, stowed, smoke, plain, elsewhere}) {
        EXPECT_TRUE(ps->rendererEnabled) << ps->gameObject().name();
    }
}

TEST(ShipData, SceneDataNamesEveryField) {
    ShipScene scene;
    // The scene text refers to materials by name, so they have to be registered before it is
    // loaded.
    AssetRegistry<Material>::Global().Add("ShipDataFoamAhead", FoamMaterial("ShipDataFoamAhead", 1).asset);
    AssetRegistry<Material>::Global().Add("ShipDataFoamAstern", FoamMaterial("ShipDataFoamAstern", 1).asset);
    // Objects and components are given by object name, and null stands for an unset reference,
    // also inside lists. The accelBreak values of 1 and 0 are placeholders that the start
    // overwrites.
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Mark"}, {"name": "Blast"}, {"name": "Motor"}, {"name": "Fan"},
        {"name": "Player", "components": [
            {"type": "Rigidbody", "useGravity": false},
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "BoatController", "isPlayer": true, "m_motors": ["Motor"], "m_enableAudio": false,
             "m_boatAudioSource": "Player", "m_boatAudioMinPitch": 0.5, "m_boatAudioMaxPitch": 1.5,
             "m_FinalSpeed": 80, "m_InertiaFactor": 0.01, "m_turningFactor": 3,
             "m_accelerationTorqueFactor": 30, "m_turningTorqueFactor": 25, "m_verticalInput": 0,
             "m_horizontalInput": 0, "m_rigidbody": "Player", "accel": 0, "accelBreak": 1,
             "particleMat": "ShipDataFoamAhead", "reverseParticleMat": "ShipDataFoamAstern",
             "blastEffect": "Blast", "isBuoy": true, "index": 2, "wayPoint": ["Mark", null],
             "starCount": 3, "_Particle": "Blast", "_crackers": null, "_fuelParticle": "Blast"}]},
        {"name": "Circler", "components": [
            {"type": "Rigidbody", "useGravity": false},
            {"type": "AIBoatController", "m_motors": [], "m_enableAudio": true, "m_boatAudioSource": null,
             "m_boatAudioMinPitch": 0.4, "m_boatAudioMaxPitch": 1.2, "m_FinalSpeed": 60,
             "m_InertiaFactor": 0.005, "m_turningFactor": 2, "m_accelerationTorqueFactor": 35,
             "m_turningTorqueFactor": 35, "m_verticalInput": 0, "m_horizontalInput": 0, "m_rigidbody": null,
             "accel": 0, "accelBreak": 0, "fans": ["Fan", null, null]}]},
        {"name": "Sea", "components": [
            {"type": "BoxCollider"},
            {"type": "WaterSurface", "waveFreq1": 0, "waveXMotion1": 0.08, "waveYMotion1": 0.015,
             "waveFreq2": 1.3, "waveXMotion2": 0.025, "waveYMotion2": 0.1, "waveFreq3": 0.3,
             "waveXMotion3": 0.125, "waveYMotion3": 0.03, "waterDragFactor": 8}]},
        {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "AiTrigger"}]}
    ]})");
    ASSERT_TRUE(scene.engine.LoadSceneJson(doc, "ShipData")) << scene.engine.LastLoadError();
    scene.Settle();
    auto* ship = scene.engine.world().Find("Player")->GetComponent<BoatController>();
    EXPECT_TRUE(ship->isPlayer);
    EXPECT_EQ(ship->m_FinalSpeed, 80);
    EXPECT_FLOAT_EQ(ship->accelBreak, 24) << "expected 0.3 × 80 worked out at the start";
    // The null entry keeps its place in the list and is not dropped.
    EXPECT_EQ(ship->wayPoint.size(), 2u);
    EXPECT_EQ(ship->m_motors.at(0)->name(), "Motor");
    EXPECT_EQ(ship->starCount, 3);
    EXPECT_EQ(ship->_fuelParticle->name(), "Blast");
    // The text names the object "Player"; the field ends up holding the Rigidbody found on it.
    EXPECT_EQ(ship->m_rigidbody.get(), ship->GetComponent<Rigidbody>());
    // Loaded with opacity 1 and cleared by the start, which shows that isPlayer and the material
    // were set by then.
    EXPECT_EQ(TintAlpha(ship->particleMat), 0.0f);
    auto* circler = scene.engine.world().Find("Circler")->GetComponent<game::AIBoatController>();
    // 0.3 × 60, from the circling ship's own final speed.
    EXPECT_FLOAT_EQ(circler->accelBreak, 18);
    EXPECT_EQ(circler->fans.at(0)->name(), "Fan");
    // The Circler's audio source and rigidbody are null in the text, and that must not be reported
    // as a problem.
    EXPECT_EQ(shiptest::ProblemsText(), "");
}

} // namespace
