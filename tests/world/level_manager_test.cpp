// The level's events on small levels: the storm's wave scale over time, the weather effects
// of every view switched together (and off just after the start), the storm's voice-over,
// and the plane's take-off and blast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/CameraTestSupport.h"
#include "level_ui/LevelTestSupport.h"
#include "platform/motion/WaypointPathMover.h"
#include "platform/physics/Rigidbody.h"
#include "platform/water/Ocean.h"
#include "world/LevelManager.h"

namespace {

using platform::GameObject;

// A level manager with an ocean and a lightning object, made after the rest of the level.
struct Weather {
    game::LevelManager* manager = nullptr;
    platform::Ocean* ocean = nullptr;
    GameObject* lightning = nullptr;

    explicit Weather(platform::World& world) {
        GameObject* sea = world.Create("Sea");
        ocean = sea->AddComponent<platform::Ocean>();
        lightning = world.Create("Lightning");
        GameObject* o = world.Create("LevelManager");
        // Inactive until the references are assigned, so the manager finds its ocean and lightning
        // object when it wakes.
        o->SetActive(false);
        manager = o->AddComponent<game::LevelManager>();
        manager->OceanObject = sea;
        manager->lightSound = lightning;
        o->SetActive(true);
    }
};

// Each step: run until `at` seconds after the first step, optionally call a method of the
// manager, then read the wave scale.
struct StormStep {
    double at;
    const char* call; // nullptr: only look
    float waveScale;
};
struct StormTimeline {
    const char* name;
    std::vector<StormStep> steps;
};

TEST(LevelManagerStorm, WaveScaleFollowsTheTideTweens) {
    constexpr double frame = 1.0 / 60;
    // The rise covers 4 units in 5 s, or 0.8 per second: 1.25 s after StormTideOn the scale is 1 +
    // 0.8 * 1.25 = 2. The fall has the same slope, so 2.5 s after StormTideOff it is 5 - 2 = 3.
    const std::vector<StormTimeline> timelines = {
        {"TideOn rises linearly from 1 to 5 over 5 s",
         {{0, "StormTideOn", 1}, {frame, nullptr, 1 + 4 * frame / 5}, {1.25, nullptr, 2}, {2.5, nullptr, 3},
          {5, nullptr, 5}, {7, nullptr, 5}}},
        {"TideOff in calm water: 1 at once, 5 at the first update, then down to 1 over 5 s",
         {{0, "StormTideOff", 1}, {frame, nullptr, 5 - 4 * frame / 5}, {2.5, nullptr, 3}, {5, nullptr, 1},
          {6, nullptr, 1}}},
        {"TideOff after a full rise falls from 5",
         {{0, "StormTideOn", 1}, {6, "StormTideOff", 1}, {6 + frame, nullptr, 5 - 4 * frame / 5},
          {8.5, nullptr, 3}, {11, nullptr, 1}}},
        {"RainOff and RainON leave the sea as it is",
         {{0, "StormTideOn", 1}, {5.5, "OffLightningEffect", 5}, {7, "TurnONLightningEffect", 5}, {9, nullptr, 5}}},
    };
    for (const StormTimeline& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        leveltest::LevelScene level(false);
        level.Build();
        // Takes the problems logged by the build out of the way, so that the check at the end sees
        // only what the storm caused.
        leveltest::ProblemsText(); // the ship's body, unsimulated here
        Weather weather(level.engine.world());
        // Lets the manager's own switching off of the effects, 0.1 s after the start, pass before
        // the timeline begins.
        level.RunFor(0.5);
        const double start = level.Now();
        for (const StormStep& step : timeline.steps) {
            // Counted from the fixed start and not from the last step, so frame rounding does not
            // add up over the steps.
            level.RunUntil(start + step.at);
            // The call comes before the reading, so such a step checks what the method leaves
            // behind before another frame runs. That is how StormTideOff can read 1 at its own
            // step and 4.987 one frame later.
            if (step.call) {
                EXPECT_TRUE(weather.manager->CallMethod(step.call));
            }
            // The tolerance is a little more than the 0.0133 the scale changes in one frame.
            EXPECT_NEAR(weather.ocean->waveScale, step.waveScale, 0.02)
                << "at " << step.at << " s: expected " << step.waveScale << " got " << weather.ocean->waveScale;
        }
        EXPECT_EQ(leveltest::ProblemsText(), "");
    }
}

TEST(LevelManagerStorm, VoiceOverStartsWithTheStormAndOutlastsItsEnd) {
    leveltest::LevelScene level(false);
    level.Build();
    Weather weather(level.engine.world());
    level.RunFor(0.5);
    // Drops what was recorded while the level started, so only the storm's own events are counted.
    level.recording->TakeEvents();
    weather.manager->StormTideOn();
    // A frame of its own for each call keeps the storm's start and end apart in the recording.
    level.engine.Frame(1.0 / 60);
    weather.manager->StormTideOff();
    level.engine.Frame(1.0 / 60);
    int plays = 0, stops = 0;
    for (const auto& e : level.recording->TakeEvents()) {
        if (e.label.object.find("OtherSoundSrc") == std::string::npos) {
            continue;
        }
        plays += e.kind == platform::AudioEvent::Kind::Play && e.label.clip == "Other0";
        // Counts a stop of this source whatever clip it names, while a play counts only for the
        // expected clip.
        stops += e.kind == platform::AudioEvent::Kind::Stop;
    }
    EXPECT_EQ(plays, 1) << "the first other-voice clip plays once with the storm";
    EXPECT_EQ(stops, 0) << "the storm's end does not stop it";
    EXPECT_TRUE(level.parts.sounds->OtherSoundSrc->isPlaying());
}

// The camera rig with a weather effect as the first child of each view object.
struct WeatherRig {
    camtest::LevelRig rig;
    game::CamSwitchManager* switcher = nullptr;
    GameObject *orbitRain = nullptr, *topRain = nullptr, *cabinRain = nullptr, *canvasRain = nullptr;
    // Held by pointer so that it can be made in the constructor body, after the effects are in
    // place and the switcher has started.
    std::unique_ptr<Weather> weather;

    WeatherRig() {
        orbitRain = FirstChild(rig.orbitCamera, "OrbitRain");
        topRain = FirstChild(rig.topCamera, "TopRain");
        cabinRain = FirstChild(rig.cabinCam, "CabinRain");
        canvasRain = FirstChild(rig.cabinCanvas, "CanvasRain");
        switcher = rig.StartSwitcher();
        weather = std::make_unique<Weather>(rig.World());
        // The first frame starts the 0.1 s delay after which the effects go off, so a test's
        // RunFor counts from there.
        rig.s.Frame();
    }
    GameObject* FirstChild(GameObject* parent, const std::string& name) {
        GameObject* o = rig.World().Create(name);
        o->transform().SetParent(&parent->transform(), false);
        // The manager takes a view object's first child as its weather effect, so the new child is
        // moved ahead of any the rig already has.
        o->transform().SetSiblingIndex(0);
        return o;
    }
    std::vector<GameObject*> Effects() const { return {weather->lightning, topRain, cabinRain, orbitRain, canvasRain}; }
    void RunFor(double seconds) {
        const double end = rig.s.engine.time().time + seconds;
        // The small slack keeps rounding in the summed frame times from adding an extra frame. The
        // loop waits on game time, so it would not end at a time scale of 0.
        while (rig.s.engine.time().time < end - 1e-9) {
            rig.s.engine.Frame(1.0 / 60);
        }
    }
};

TEST(LevelManagerWeather, EffectsGoOffJustAfterTheStartWhateverTheSceneHadOn) {
    WeatherRig w;
    for (GameObject* effect : w.Effects()) {
        // Looks at the object's own switch, since an effect under a view that is not shown is
        // inactive in the hierarchy whatever the manager did.
        EXPECT_TRUE(effect->activeSelf()) << effect->name() << " starts as the scene data has it";
    }
    EXPECT_EQ(game::LevelManager::instance.get(), w.weather->manager);
    // Whole frames are run, so this takes five and stops at 0.083 s, still short of 0.1 s; the
    // 0.05 s that follow take three more and end at 0.133 s.
    w.RunFor(0.07);
    EXPECT_TRUE(w.weather->lightning->activeSelf()) << "not before 0.1 s";
    w.RunFor(0.05);
    for (GameObject* effect : w.Effects()) {
        EXPECT_FALSE(effect->activeSelf()) << effect->name() << " is off 0.1 s after the first frame";
    }
    EXPECT_EQ(camtest::ProblemsText(), "");
}

TEST(LevelManagerWeather, EveryViewShowsItsRainDuringAStormAndNoneAfterRainOff) {
    WeatherRig w;
    // Waits until the switching off at the start is over; it would otherwise put out the storm's
    // effects again.
    w.RunFor(0.2);
    w.weather->manager->StormTideOn();
    struct ViewEffect {
        int view;
        std::vector<GameObject*> seen;
    };
    // The cabin view has two effects, one at the camera and one on its canvas, and views 0 and 2
    // share the orbit camera's. Being active in the hierarchy needs both the effect and its view
    // object on, so this checks the view change as well.
    const std::vector<ViewEffect> views = {
        {1, {w.cabinRain, w.canvasRain}}, {2, {w.orbitRain}}, {3, {w.topRain}}, {0, {w.orbitRain}}};
    for (const ViewEffect& v : views) {
        w.rig.ShowView(v.view);
        for (GameObject* effect : v.seen) {
            EXPECT_TRUE(effect->activeInHierarchy()) << "view " << v.view << " shows " << effect->name();
        }
        EXPECT_TRUE(w.weather->lightning->activeSelf());
    }
    // Longer than the 5 s rise, so the sea has reached 5 before the effects are switched off.
    w.RunFor(5.5);
    w.weather->manager->OffLightningEffect();
    // Changing the view after the switching off shows that the change does not bring the rain
    // back.
    w.rig.ShowView(1);
    for (GameObject* effect : w.Effects()) {
        EXPECT_FALSE(effect->activeSelf()) << effect->name();
    }
    EXPECT_FLOAT_EQ(w.weather->ocean->waveScale, 5) << "the sea stays rough";
    EXPECT_EQ(camtest::ProblemsText(), "");
}

TEST(LevelManagerWeather, AViewObjectWithoutAChildIsReportedAndTheOthersStillSwitch) {
    WeatherRig w;
    w.RunFor(0.2);
    // Moves the effect out to the root, which leaves the top camera without the child the manager
    // looks for.
    w.topRain->transform().SetParent(nullptr);
    w.weather->manager->TurnONLightningEffect();
    const std::string problems = camtest::ProblemsText();
    EXPECT_NE(problems.find("TopCamera"), std::string::npos) << "got: " << problems;
    EXPECT_TRUE(w.orbitRain->activeSelf());
    EXPECT_TRUE(w.canvasRain->activeSelf());
}

TEST(LevelManagerPlane, TakeOffPlaysThePathAndTheBlastDropsThePlane) {
    leveltest::LevelScene level;
    level.Build();
    Weather weather(level.engine.world());
    GameObject* plane = level.engine.world().Create("Plane");
    plane->transform().SetPosition({0, 50, 0});
    auto* mover = plane->AddComponent<platform::WaypointPathMover>();
    // A single point 100 units ahead takes 5 s at speed 20. One second after take-off the plane is
    // at z 20 and still under way, so the blast really interrupts a flight.
    mover->waypoints = {{0, 50, 100}};
    mover->speed = 20;
    auto* body = plane->AddComponent<platform::Rigidbody>();
    // Held by neither gravity nor forces at first, so it stays at height 50 until the blast
    // changes both settings.
    body->isKinematic = true;
    body->useGravity = false;
    weather.manager->Plane = plane;
    level.RunFor(1);
    EXPECT_FLOAT_EQ(plane->transform().position().z, 0) << "the plane waits for its take-off";

    weather.manager->PlaneTakeOff();
    level.RunFor(1);
    EXPECT_NEAR(plane->transform().position().z, 20, 0.5);
    EXPECT_NEAR(plane->transform().position().y, 50, 1e-3);

    weather.manager->BlastPlaneHere();
    level.RunFor(1);
    EXPECT_FALSE(mover->IsPlaying());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    // A free fall of one second drops about 4.9 units, to near 45, so 47 leaves room for the
    // physics step.
    EXPECT_LT(plane->transform().position().y, 47) << "it falls";
    // Had the mover gone on, the plane would be near z 40 by now.
    EXPECT_NEAR(plane->transform().position().z, 20, 0.5) << "and no longer flies on";
}

} // namespace
