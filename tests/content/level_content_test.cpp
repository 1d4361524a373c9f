// Every level as the game ships it, one row of tests/scenario/BuiltLevels.h each: loaded from
// the real content with every asset, run through the engine, and checked for what the code
// finds by name, tag and field: the start, the parking area and its trigger, the pick-ups, the
// rival, the route markers and their clearance, the HUD's wiring and its screens, and the
// level's own events. A few scenes are played out to show that the wiring works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "cameras/CamSwitchManager.h"
#include "core/GameClips.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "level_ui/LevelFailScript.h"
#include "level_ui/Pause.h"
#include "level_ui/levelCompleteScript.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/water/Ocean.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiService.h"
#include "ship/BoatController.h"
#include "ship/HullGenerator.h"
#include "scenario/BuiltLevels.h"
#include "world/BridgeAnimation.h"
#include "world/Loopmove.h"
#include "world/enabellift.h"
#include "support/ContentAssets.h"

namespace {

using game::IngameUiManager;
using platform::GameObject;
using platform::Vec3;

std::string Where(const GameObject* o) { return o ? platform::World::PathOf(*o) : std::string("(none)"); }

using testing_support::RegisterAssetsOnce;

using scenario::BuiltLevel;
using scenario::LevelEvent;

class LevelContent : public ::testing::TestWithParam<BuiltLevel> {
protected:
    void SetUp() override {
        level = GetParam().number;
        scene = "Level" + std::to_string(level);
        app::RegisterGameBehaviours();
        IngameUiManager::instance = nullptr;
        game::CamSwitchManager::instance = nullptr;
        game::HelpManager::instance = nullptr;
        game::LevelSelectionScript::levelIndexNo = level;
        ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
        RegisterAssetsOnce(engine);
        engine.input().SetScreenSize(1920, 1080);
        engine.AddService(&physics);
        engine.AddService(&audio);
        platform::TakeLoggedProblems();
        ASSERT_TRUE(engine.LoadSceneNow(scene)) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        hud = IngameUiManager::instance.get();
        ASSERT_NE(hud, nullptr) << "the level's HUD manager did not start";
    }
    void TearDown() override {
        engine.RemoveService(&audio);
        engine.RemoveService(&physics);
        // The level's sky and fog are process-wide; later suites expect the defaults.
        platform::RenderSettings::ResetToDefaults();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Frame(1.0 / 60);
        }
    }
    GameObject* Path(const std::string& path) { return engine.world().FindPath(path); }
    std::vector<GameObject*> Tagged(const std::string& tag) {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.world().SceneObjects()) {
            if (o->CompareTag(tag)) {
                out.push_back(o);
            }
        }
        return out;
    }
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.world().SceneObjects()) {
            if (o->name() == name) {
                out.push_back(o);
            }
        }
        return out;
    }
    // The route markers Route/R1, R2, … in order.
    std::vector<Vec3> Route() {
        std::vector<Vec3> points;
        for (int i = 1; GameObject* marker = Path("Route/R" + std::to_string(i)); ++i) {
            points.push_back(marker->transform().position());
        }
        return points;
    }
    GameObject& Ship() { return *hud->playerObj; }
    // Puts the ship somewhere at rest, as if it had sailed there.
    void Place(Vec3 at) {
        Ship().transform().SetPosition(at);
        if (auto* body = Ship().GetComponent<platform::Rigidbody>()) {
            body->SetVelocity(Vec3{});
            body->SetAngularVelocity(Vec3{});
        }
    }

    // Open water from `from` (at the waterline) along `dir`: the distance to the first solid
    // thing that would stop a ship, or `reach` when there is none. The ship, the other ships
    // (they move) and whatever opens for the ship are seen through; with `pastTheBerth` the
    // berth's own quay and jetties too. `blocker`, when given, is set to what stopped it.
    float ClearWater(Vec3 from, Vec3 dir, float reach, bool pastTheBerth, GameObject** blocker = nullptr) {
        from = from + Vec3{0, 0.5f, 0};
        float walked = 0;
        platform::RaycastHit hit;
        while (walked < reach && platform::Physics::Raycast(from, dir, reach - walked, hit)) {
            GameObject* o = hit.gameObject;
            if (o != &Ship() && !o->CompareTag("Ai") && !(pastTheBerth && o->CompareTag("ParkingArea")) &&
                !UnderAMover(o)) {
                if (blocker) {
                    *blocker = o;
                }
                return walked + hit.distance;
            }
            from = from + dir * (hit.distance + 0.05f);
            walked += hit.distance + 0.05f;
        }
        return reach;
    }

    // True when `o` is one of the row's movers or lies under one.
    bool UnderAMover(const GameObject* o) {
        for (const std::string& name : GetParam().movers) {
            for (const GameObject* at = o; at; at = at->transform().parent() ? &at->transform().parent()->gameObject() : nullptr) {
                if (at->name() == name) {
                    return true;
                }
            }
        }
        return false;
    }

    int level = 0;
    std::string scene;
    platform::Engine engine;
    platform::PhysicsService physics{&engine};
    platform::AudioService audio{std::make_unique<platform::RecordingBackend>()};
    platform::NullRenderer renderer{engine};
    platform::UiService ui{engine};
    IngameUiManager* hud = nullptr;
};

TEST_P(LevelContent, LoadsAndStartsWithoutErrors) {
    Frames(30);
    for (const platform::LogLine& line : platform::TakeLoggedProblems()) {
        // The desktop build has no ad mediation here; everything else is a fault in the level.
        if (line.text.find("AdMobAds") != std::string::npos) {
            continue;
        }
        ADD_FAILURE() << (line.level == platform::LogLevel::Error ? "error: " : "warning: ") << line.text;
    }
}

// Everything the code finds by name must exist once, with the shape it expects.
TEST_P(LevelContent, HoldsTheObjectsTheCodeFindsByName) {
    for (const char* name : {"PlayerPos", "ParkHere", "Front", "arrow", "DestinationTrigger", "AIShip", "OrbitCamera",
                             "TopCamera", "CabinCanvas", "CamSwitchManager"}) {
        EXPECT_EQ(Named(name).size(), 1u) << "expected one object named \"" << name << "\"";
    }
    GameObject* front = Path("ParkHere/Front");
    ASSERT_NE(front, nullptr) << "\"Front\" belongs under \"ParkHere\"";
    auto* box = front->GetComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_GE(box->size->x, 15.0f) << "the berth must be wide enough to stop in";
    EXPECT_GE(box->size->z, 25.0f);
    auto* destination = Path("DestinationTrigger")->GetComponent<platform::BoxCollider>();
    ASSERT_NE(destination, nullptr);
    EXPECT_TRUE(destination->isTrigger);
    const float toBerth = Vec3::Distance(Path("DestinationTrigger")->transform().position(), front->transform().position());
    EXPECT_GT(toBerth, 90.0f);
    EXPECT_LT(toBerth, 160.0f);

    EXPECT_EQ(Path("ParkHere")->tag(), "Parking");
    // The ship tints the first renderer under "ParkHere": that must be the translucent marker.
    auto* marker = Path("ParkHere")->GetComponentInChildren<platform::MeshRenderer>(true);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->sharedMaterial(), nullptr);
    EXPECT_EQ(marker->sharedMaterial()->name, "ParkMarker");
    platform::Color tint = marker->sharedMaterial()->GetColor("_TintColor");
    EXPECT_EQ(tint, platform::Color(0, 1, 1, 0.3f)) << "the marker starts cyan";

    auto* arrow = Path("arrow")->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->enabled()) << "the destination arrow is shown only by the tutorial";

    GameObject* orbit = Path("OrbitCamera");
    EXPECT_NE(orbit->GetComponent("Orbit"), nullptr);
    EXPECT_NE(orbit->GetComponent("AudioListener"), nullptr);
    EXPECT_NE(orbit->GetComponent<platform::Camera>(), nullptr);
    EXPECT_FALSE(Path("TopCamera")->activeSelf());
}

// Tags the ship's contact code tests for, and how many the level needs of each.
TEST_P(LevelContent, TagsMatchWhatTheShipReactsTo) {
    struct Row {
        const char* tag;
        size_t atLeast, atMost;
        bool trigger;
    };
    const Row rows[] = {
        {"Medal", 3, 3, true}, {"Fuel", 1, 9, true}, {"Ai", 1, 9, false}, {"Bouy", 0, 99, false},
        {"ParkingArea", 1, 9, false}, {"Parking", 1, 1, false},
    };
    for (const Row& row : rows) {
        auto objects = Tagged(row.tag);
        EXPECT_GE(objects.size(), row.atLeast) << row.tag;
        EXPECT_LE(objects.size(), row.atMost) << row.tag;
        if (std::string(row.tag) == "Parking") {
            continue; // a group: its parts carry the colliders
        }
        for (GameObject* o : objects) {
            auto* collider = o->GetComponent<platform::Collider>();
            ASSERT_NE(collider, nullptr) << Where(o) << " (" << row.tag << ") has no collider";
            EXPECT_EQ(collider->isTrigger, row.trigger) << Where(o) << " (" << row.tag << ")";
        }
    }
    EXPECT_EQ(Named("AIShip").size(), 1u);
    EXPECT_EQ(Path("AIShip")->tag(), "Ai") << "the rival is a ship the player's ship must not ram";
    EXPECT_EQ(Tagged("Medal").size(), hud->starTray.size()) << "one tray slot per medal";
}

TEST_P(LevelContent, TheRivalWaitsWithWaypointsAndATriggerToStartIt) {
    GameObject* rival = Path("AIShip");
    auto* boat = rival->GetComponent<game::BoatController>();
    ASSERT_NE(boat, nullptr);
    EXPECT_FALSE(boat->isPlayer);
    EXPECT_FALSE(boat->enabled()) << "the rival starts when the player passes its trigger";
    ASSERT_FALSE(boat->wayPoint.empty());
    for (size_t i = 0; i < boat->wayPoint.size(); ++i) {
        EXPECT_NE(boat->wayPoint[i].get(), nullptr) << "waypoint " << i << " is not set";
    }
    ASSERT_NE(boat->_crackers.get(), nullptr);
    EXPECT_FALSE(boat->_crackers->activeSelf()) << "the rival's explosion waits for a wreck";
    EXPECT_NE(boat->_Particle.get(), nullptr);
    EXPECT_EQ(boat->particleMat.get(), nullptr) << "the foam materials are shared with the player's ship";

    bool triggered = false;
    for (GameObject* o : engine.world().SceneObjects()) {
        if (o->GetComponent("AiTrigger")) {
            auto* c = o->GetComponent<platform::Collider>();
            EXPECT_TRUE(c && c->isTrigger) << Where(o);
            triggered = true;
        }
    }
    EXPECT_TRUE(triggered) << "nothing starts the rival";
}

// The route markers run from the start to the middle of the berth, past every pick-up, and
// the water between them is clear of anything solid for a ship's breadth on each side.
TEST_P(LevelContent, TheRouteRunsClearFromThePierToTheBerth) {
    const std::vector<Vec3> route = Route();
    ASSERT_GE(route.size(), 3u);
    EXPECT_LT(Vec3::Distance(route.front(), Path("PlayerPos")->transform().position()), 30.0f);
    GameObject* front = Path("ParkHere/Front");
    Vec3 inBerth = front->transform().InverseTransformPoint(route.back());
    auto* berth = front->GetComponent<platform::BoxCollider>();
    EXPECT_LT(std::fabs(inBerth.x), berth->size->x / 2) << "the last marker must lie inside \"Front\"";
    EXPECT_LT(std::fabs(inBerth.z), berth->size->z / 2) << "the last marker must lie inside \"Front\"";

    float length = 0;
    for (size_t i = 1; i < route.size(); ++i) {
        length += Vec3::Distance(route[i - 1], route[i]);
    }
    // The starting tug does 9 m/s: a run of one to under three minutes (the long crossings of
    // the last levels included), and the barge, at 7 m/s, still berths inside its voyage's time.
    EXPECT_GT(length, 500.0f);
    EXPECT_LT(length, 1450.0f);

    // Where along the route each pick-up lies, and how far off the line.
    std::vector<float> refills = {0, length};
    for (const char* tag : {"Medal", "Fuel"}) {
        for (GameObject* pickup : Tagged(tag)) {
            float nearest = 1e9f, along = 0, walked = 0;
            const Vec3 p = pickup->transform().position();
            for (size_t i = 1; i < route.size(); ++i) {
                const Vec3 a = route[i - 1], ab = route[i] - route[i - 1];
                const float t = std::clamp(Vec3::Dot(p - a, ab) / Vec3::Dot(ab, ab), 0.0f, 1.0f);
                const float off = Vec3::Distance(p, a + ab * t);
                if (off < nearest) {
                    nearest = off, along = walked + ab.Magnitude() * t;
                }
                walked += ab.Magnitude();
            }
            EXPECT_LT(nearest, 3.0f) << Where(pickup) << " lies " << nearest << " m off the route";
            if (std::string(tag) == "Fuel") {
                refills.push_back(along);
            }
        }
    }
    // The slowest ship (7 m/s) must reach each fuel pick-up and then the berth on a tank
    // (200 s), with time to get going and to stop.
    std::sort(refills.begin(), refills.end());
    for (size_t i = 1; i < refills.size(); ++i) {
        EXPECT_LT((refills[i] - refills[i - 1]) / 7.0f, 180.0f)
            << "the barge would run dry between " << refills[i - 1] << " m and " << refills[i] << " m along the route";
    }

    Frames(2); // the static scenery is in the physics world after the first steps
    for (size_t i = 1; i < route.size(); ++i) {
        const Vec3 along = route[i] - route[i - 1];
        const float distance = along.Magnitude();
        const Vec3 dir = along / distance;
        const Vec3 side = Vec3::Cross(Vec3::Up(), dir).Normalized();
        for (float offset : {-3.5f, 0.0f, 3.5f}) {
            GameObject* blocker = nullptr;
            const float free = ClearWater(route[i - 1] + side * offset, dir, distance, false, &blocker);
            if (blocker) {
                ADD_FAILURE() << "the route from R" << i << " to R" << i + 1 << " (offset " << offset
                              << ") runs into " << Where(blocker) << " at " << free << " m";
            }
        }
    }
}

// The narrowest water the route passes through, measured square to the route every metre from
// anything solid on either side (not the berth's own quay and jetties, the ships or what opens):
// printed, since the tightest gap is what makes a level harder than the one before, and never
// too narrow for the broadest ship with room to correct.
TEST_P(LevelContent, TheChannelIsNeverTooNarrow) {
    const std::vector<Vec3> route = Route();
    ASSERT_GE(route.size(), 2u);
    Frames(2);
    float tightest = 1e9f, tightestAt = 0, along = 0;
    for (size_t i = 1; i < route.size(); ++i) {
        const Vec3 leg = route[i] - route[i - 1];
        const float length = leg.Magnitude();
        const Vec3 dir = leg / length;
        const Vec3 side = Vec3::Cross(Vec3::Up(), dir).Normalized();
        for (float t = 0; t < length; t += 1, along += 1) {
            const Vec3 p = route[i - 1] + dir * t;
            const float width = ClearWater(p, side, 80, true) + ClearWater(p, side * -1.0f, 80, true);
            if (width < tightest) {
                tightest = width, tightestAt = along;
            }
        }
    }
    std::printf("[gap] %s: tightest %.1f m, %.0f m along the route\n", scene.c_str(), tightest, tightestAt);
    EXPECT_GE(tightest, 26.0f) << "the route squeezes through " << tightest << " m, " << tightestAt
                               << " m along it";
}

// Every reference of the HUD manager, its screens and the view switcher points at an object.
TEST_P(LevelContent, TheHudAndItsScreensAreFullyWired) {
    EXPECT_NE(hud->fuelBar.get(), nullptr);
    ASSERT_NE(hud->damageBar.get(), nullptr);
    EXPECT_FLOAT_EQ(hud->damageBar->fillAmount, 1.0f);
    EXPECT_EQ(hud->fuelBar->type, platform::ImageType::Filled);
    EXPECT_EQ(hud->damageBar->type, platform::ImageType::Filled);
    EXPECT_NE(hud->captainsSpeechText.get(), nullptr);
    EXPECT_NE(hud->PopUpAnimator.get(), nullptr);
    EXPECT_EQ(hud->playerPos.get(), Path("PlayerPos"));
    EXPECT_EQ(hud->parking.get(), Path("ParkHere"));
    EXPECT_EQ(hud->arrow.get(), Path("arrow"));
    ASSERT_NE(hud->playerObj.get(), nullptr);
    EXPECT_EQ(hud->playerObj->tag(), "Player");
    EXPECT_GE(hud->captainVoiceTiming, 1);
    EXPECT_EQ(hud->bonus_coins, GetParam().bonus);

    ASSERT_NE(hud->blackBG.get(), nullptr);
    auto* fade = hud->blackBG->GetComponent<platform::Image>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->color, platform::Color(0, 0, 0, 1)) << "the picture starts black and fades in";
    EXPECT_FALSE(fade->raycastTarget) << "the fade must not swallow touches";

    ASSERT_NE(hud->star.get(), nullptr);
    ASSERT_NE(hud->fuelObj.get(), nullptr);
    EXPECT_FALSE(hud->star->enabled());
    EXPECT_FALSE(hud->fuelObj->enabled());
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(hud->starTray[i].get(), nullptr) << "starTray " << i;
        ASSERT_NE(hud->starflash[i].get(), nullptr) << "starflash " << i;
        ASSERT_NE(hud->starObj[i].get(), nullptr) << "starObj " << i;
        EXPECT_FALSE(hud->starflash[i]->enabled()) << "starflash " << i;
        EXPECT_FALSE(hud->starObj[i]->activeSelf()) << "starObj " << i;
        // The flying star's local target is a slot's local position: they must share a parent.
        EXPECT_EQ(hud->starTray[i]->transform().parent(), hud->star->transform().parent()) << "starTray " << i;
    }
    EXPECT_EQ(hud->fuelObj->transform().parent(), hud->fuelBar->transform().parent());

    for (platform::Scrollbar* lever : {hud->MainViewScroll.get(), hud->CabinViewScroll.get()}) {
        ASSERT_NE(lever, nullptr);
        EXPECT_EQ(lever->direction, platform::UiDirection::BottomToTop) << Where(&lever->gameObject());
        EXPECT_FLOAT_EQ(lever->value, 0.5f) << Where(&lever->gameObject());
        auto* axis = lever->gameObject().GetComponent<platform::AxisScrollbarHandler>();
        ASSERT_NE(axis, nullptr) << Where(&lever->gameObject());
        EXPECT_EQ(axis->axisName, "Vertical");
    }
    EXPECT_EQ(hud->CabinViewScroll->name(), "Throttle");
    for (const auto& hidden : hud->UI_To_Hide) {
        EXPECT_NE(hidden.get(), nullptr);
    }
    bool mainLeverHides = false;
    for (const auto& hidden : hud->UI_To_Hide) {
        mainLeverHides = mainLeverHides || hud->MainViewScroll->transform().IsChildOf(hidden->transform());
    }
    EXPECT_TRUE(mainLeverHides) << "the main lever should give way to the cabin's in the cabin view";

    GameObject* complete = hud->levelCompleteScreen.get();
    ASSERT_NE(complete, nullptr);
    EXPECT_FALSE(complete->activeSelf());
    auto* scoring = complete->GetComponent<game::levelCompleteScript>();
    ASSERT_NE(scoring, nullptr);
    EXPECT_NE(scoring->scoreText.get(), nullptr);
    EXPECT_NE(scoring->totalScoreText.get(), nullptr);
    EXPECT_NE(scoring->bonusText.get(), nullptr);
    EXPECT_NE(scoring->x3Button.get(), nullptr);
    ASSERT_NE(scoring->levelUpPopUp.get(), nullptr);
    EXPECT_EQ(scoring->levelUpPopUp->transform().localScale().x, 0.0f);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(scoring->stars[i].get(), nullptr);
        EXPECT_FALSE(scoring->stars[i]->activeSelf());
        ASSERT_NE(scoring->levelCompleteBtn[i].get(), nullptr);
        EXPECT_EQ(scoring->levelCompleteBtn[i]->transform().localScale().x, 0.0f);
    }

    GameObject* failed = hud->levelFailedScreen.get();
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->activeSelf());
    auto* failure = failed->GetComponent<game::LevelFailScript>();
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->levelFailedText.get(), nullptr);
    for (GameObject* o : {failure->levelfailedPopUp.get(), failure->retryBtn.get(), failure->homeBtn.get()}) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->transform().localScale().x, 0.0f) << Where(o);
    }

    auto pauses = engine.world().FindObjectsOfType<game::Pause>(true);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_FALSE(pauses[0]->gameObject().activeSelf());
    for (GameObject* o : {pauses[0]->PauseMenu.get(), pauses[0]->homeBtn.get(), pauses[0]->retryBtn.get(),
                          pauses[0]->resumeBtn.get()}) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->transform().localScale().x, 0.0f) << Where(o);
    }

    auto* views = game::CamSwitchManager::instance.get();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->top_camera.get(), Path("TopCamera"));
    ASSERT_NE(views->RadarCam.get(), nullptr);
    // The radar's picture follows its frame in the HUD: a square wholly on the screen.
    const platform::ViewportRect radar = views->RadarCam->rect;
    EXPECT_GE(radar.x, 0.0f);
    EXPECT_GE(radar.y, 0.0f);
    EXPECT_LE(radar.x + radar.width, 1.0f) << "expected the radar inside the right edge";
    EXPECT_LE(radar.y + radar.height, 1.0f);
    const platform::PixelRect picture = views->RadarCam->pixelRect();
    EXPECT_GT(picture.width, 0);
    EXPECT_NEAR(picture.width, picture.height, 2) << "expected a square radar picture";
    EXPECT_NE(views->cabin_camera.get(), nullptr) << "the ship's \"CabinCam\" was not found";
    EXPECT_NE(views->BodyMesh.get(), nullptr) << "the ship's \"Cabin\" was not found";
}

// Every button handler in the level names an object, a component on it and a method that
// component has; and the buttons the HUD and its screens need are there.
TEST_P(LevelContent, EveryButtonCallsSomethingThatExists) {
    std::multiset<std::string> calls;
    for (auto* button : engine.world().FindObjectsOfType<platform::Button>(true)) {
        for (const platform::UiHandler& h : button->onClick) {
            const std::string where = Where(&button->gameObject()) + " → " + h.component + "." + h.method;
            GameObject* target = h.target.get();
            ASSERT_NE(target, nullptr) << where << ": no target";
            if (h.method == "SetActive") {
                calls.insert("SetActive " + target->name() + " " + h.argument);
                continue;
            }
            platform::Component* c = target->GetComponent(h.component);
            ASSERT_NE(c, nullptr) << where << ": " << Where(target) << " has no " << h.component;
            EXPECT_NE(c->Type().FindMethod(h.method), nullptr) << where << ": no such method";
            calls.insert(h.component + "." + h.method + (h.argument.empty() ? "" : " " + h.argument));
        }
    }
    for (const char* needed :
         {"IngameUiManager.OnButtonClick stopBtn", "IngameUiManager.OnButtonClick hornBtn",
          "AxisScrollbarHandler.HandleInput 0.5", "IngameUiManager.SwitchCamCount", "IngameUiManager.OnPause",
          "SetActive PausePanel true", "IngameUiManager.OnButtonClick pCLOSE", "levelCompleteScript.OnButtonClick HOME",
          "levelCompleteScript.OnButtonClick RETRY", "levelCompleteScript.OnButtonClick NEXT",
          "LevelFailScript.OnButtonClick RETRY", "LevelFailScript.OnButtonClick HOME",
          "LevelFailScript.OnButtonClick NEXT", "Pause.Resume", "Pause.Retry", "Pause.Exit"}) {
        EXPECT_EQ(calls.count(needed), 1u) << "expected one button calling " << needed;
    }
    GameObject* cabin = Path("CabinCanvas");
    ASSERT_NE(cabin, nullptr);
    std::set<std::string> cabinButtons;
    for (auto* button : cabin->GetComponentsInChildren<platform::Button>(true)) {
        cabinButtons.insert(button->name());
    }
    EXPECT_EQ(cabinButtons, (std::set<std::string>{"StopButton", "HornBtn"}));
}

// The main view's stop button stops through its wiring alone: the axis to zero and the lever
// back to the middle.
TEST_P(LevelContent, TheStopButtonStopsTheShipAndCentresTheLever) {
    platform::Scrollbar* lever = hud->MainViewScroll.get();
    ASSERT_NE(lever, nullptr);
    // Past the level's first second: until the tutorial overlay has removed itself, clearing
    // one of its steps (the stop button does) sets the ship going full ahead.
    Frames(61);
    ASSERT_EQ(game::HelpManager::instance.get(), nullptr);
    lever->SetValue(1);
    Frames(1);
    ASSERT_FLOAT_EQ(engine.input().Axes().Get("Vertical"), 1.0f);
    platform::Button* stop = nullptr;
    for (auto* button : engine.world().FindObjectsOfType<platform::Button>()) {
        for (const auto& h : button->onClick) {
            if (h.method == "OnButtonClick" && h.argument == "stopBtn") {
                stop = button;
            }
        }
    }
    ASSERT_NE(stop, nullptr);
    stop->InvokeClick();
    Frames(1);
    EXPECT_FLOAT_EQ(engine.input().Axes().Get("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(lever->value, 0.5f);
}

// The level's triggers do their jobs with the real ship: a medal is taken, the rival is set
// going, and stopping inside the berth ends the level.
TEST_P(LevelContent, TheShipTakesAMedalStartsTheRivalAndParks) {
    GameObject* medal = Tagged("Medal").front();
    Place(medal->transform().position());
    Frames(10);
    EXPECT_EQ(hud->coins, 100);

    GameObject* start = nullptr;
    for (GameObject* o : engine.world().SceneObjects()) {
        if (o->GetComponent("AiTrigger")) {
            start = o;
        }
    }
    ASSERT_NE(start, nullptr);
    Place(start->transform().position());
    Frames(10);
    EXPECT_TRUE(Path("AIShip")->GetComponent<game::BoatController>()->enabled());

    Place(Path("ParkHere/Front")->transform().position());
    Frames(10);
    EXPECT_TRUE(hud->isGameOver) << "the ship at rest in \"Front\" should have parked";
    Frames(4 * 60);
    EXPECT_TRUE(hud->levelCompleteScreen->activeSelf());
}

// The level's own events, each where its trigger sets it off: it takes effect, and it happens
// once (a second pass through the trigger does nothing).
TEST_P(LevelContent, ItsEventsFireOnceAndTakeEffect) {
    auto at = [&](const char* name) {
        const auto found = Named(name);
        GameObject* o = found.empty() ? nullptr : found.front();
        EXPECT_NE(o, nullptr) << "no trigger named \"" << name << "\"";
        return o ? o->transform().position() + Vec3{0, 0.3f, 0} : Ship().transform().position();
    };
    auto waves = [&] {
        auto* sea = Path("Sea") ? Path("Sea")->GetComponent<platform::Ocean>() : nullptr;
        return sea ? sea->waveScale : -1.0f;
    };
    for (LevelEvent event : GetParam().events) {
        switch (event) {
        case LevelEvent::Tutorial:
            EXPECT_NE(game::HelpManager::instance.get(), nullptr) << "the tutorial overlay should run at the start";
            Frames(61);
            EXPECT_EQ(game::HelpManager::instance.get(), nullptr) << "the overlay removes itself a second in";
            break;
        case LevelEvent::Traffic: {
            std::vector<std::pair<GameObject*, Vec3>> ships;
            for (GameObject* o : Tagged("Ai")) {
                if (o->name() != "AIShip") {
                    ships.push_back({o, o->transform().position()});
                }
            }
            ASSERT_FALSE(ships.empty()) << "expected ships under way besides the rival";
            Frames(5 * 60);
            for (auto& [ship, start] : ships) {
                EXPECT_GT(Vec3::Distance(ship->transform().position(), start), 10.0f)
                    << Where(ship) << " should be under way on its loop";
            }
            break;
        }
        case LevelEvent::Storm:
            Frames(30); // past the level's own switching off of the weather as it starts
            EXPECT_NEAR(waves(), 1, 1e-3) << "the sea starts calm";
            Place(at("TideOn"));
            Frames(6 * 60);
            EXPECT_NEAR(waves(), 5, 1e-3) << "\"TideOn\" raises the storm";
            EXPECT_TRUE(Path("OrbitCamera/RainView") && Path("OrbitCamera/RainView")->activeInHierarchy())
                << "rain in the follow view";
            Place(at("TideOff"));
            Frames(6 * 60);
            EXPECT_NEAR(waves(), 1, 1e-3) << "\"TideOff\" calms the sea";
            Place(at("TideOn"));
            Frames(6 * 60);
            EXPECT_NEAR(waves(), 1, 1e-3) << "\"TideOn\" fires once";
            break;
        case LevelEvent::Plane: {
            GameObject* plane = Path("Plane");
            ASSERT_NE(plane, nullptr);
            const Vec3 parked = plane->transform().position();
            Frames(2 * 60);
            EXPECT_LT(Vec3::Distance(plane->transform().position(), parked), 0.5f) << "the plane waits on the ground";
            Place(at("PlaneTakeOff"));
            Frames(4 * 60);
            EXPECT_GT(Vec3::Distance(plane->transform().position(), parked), 20.0f) << "\"PlaneTakeOff\" starts it";
            break;
        }
        case LevelEvent::Bridge: {
            auto leaves = engine.world().FindObjectsOfType<game::BridgeAnimation>();
            ASSERT_FALSE(leaves.empty()) << "expected a bridge";
            std::vector<platform::Quat> closed;
            for (auto* leaf : leaves) {
                closed.push_back(leaf->transform().rotation());
            }
            Place(at("StartAnimation"));
            Frames(6 * 60);
            std::vector<platform::Quat> open;
            for (size_t i = 0; i < leaves.size(); ++i) {
                open.push_back(leaves[i]->transform().rotation());
                EXPECT_GT(platform::Quat::Angle(closed[i], open[i]), 40.0f)
                    << Where(&leaves[i]->gameObject()) << " should have swung open";
            }
            Place(at("StartAnimation") + Vec3{0, 0, 0.5f});
            Frames(6 * 60);
            for (size_t i = 0; i < leaves.size(); ++i) {
                EXPECT_LT(platform::Quat::Angle(open[i], leaves[i]->transform().rotation()), 0.5f)
                    << Where(&leaves[i]->gameObject()) << ": \"StartAnimation\" fires once";
            }
            break;
        }
        case LevelEvent::Lift: {
            auto calls = engine.world().FindObjectsOfType<game::enabellift>();
            ASSERT_FALSE(calls.empty()) << "expected a lift's call volume";
            for (game::enabellift* call : calls) {
                GameObject* deck = call->Liftbase.get();
                ASSERT_NE(deck, nullptr) << Where(&call->gameObject()) << " names no deck";
                auto* mover = deck->GetComponent<game::Loopmove>();
                ASSERT_NE(mover, nullptr) << Where(deck) << " has no Loopmove";
                ASSERT_FALSE(mover->waypoints.empty());
                EXPECT_EQ(deck->tag(), "ParkingArea") << Where(deck) << ": an untagged deck wrecks the ship it carries";
                const Vec3 start = deck->transform().position();
                Frames(2 * 60);
                EXPECT_LT(Vec3::Distance(deck->transform().position(), start), 0.01f) << "the deck waits for the ship";
                Place(call->gameObject().transform().position() + Vec3{0, 0.3f, 0});
                Frames(10);
                EXPECT_TRUE(mover->enabled()) << "a wheel in " << Where(&call->gameObject()) << " sets the deck going";
                for (int i = 0; i < 120 * 60 && mover->enabled(); ++i) {
                    Frames(1);
                }
                ASSERT_FALSE(mover->enabled()) << Where(deck) << " never came to the end of its way";
                const Vec3 end = deck->transform().position();
                EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 20.0f) << "the deck carries the ship across";
                auto* box = deck->GetComponent<platform::BoxCollider>();
                const float top = end.y + (box ? box->size->y : 1.0f) * deck->transform().lossyScale().y / 2;
                EXPECT_LT(top, -1.5f) << "expected the deck to end under water, where a ship floats off it; its top is at " << top;
            }
            break;
        }
        case LevelEvent::Night: {
            Frames(30);
            platform::Material* sky = platform::RenderSettings::Active().skyboxMaterial();
            ASSERT_NE(sky, nullptr);
            EXPECT_LT(sky->GetColor("_Tint").r, 0.45f) << "expected a night sky";
            break;
        }
        case LevelEvent::Fog: {
            Frames(30);
            const platform::RenderSettings& fog = platform::RenderSettings::Active();
            EXPECT_TRUE(fog.fog) << "expected the scene's fog on from the start";
            ASSERT_GT(fog.fogDensity, 0.0f) << "expected a fog by density";
            // How much of a thing's colour the fog takes at a distance (exponential-squared).
            auto hidden = [&](float metres) { return 1 - std::exp(-std::pow(fog.fogDensity * metres, 2.0f)); };
            EXPECT_LT(hidden(140), 0.6f) << "the next buoy or medal, 140 m off, should still read: expected under 0.6 "
                                            "fogged, got "
                                         << hidden(140);
            EXPECT_GT(hidden(450), 0.9f) << "the far water should be lost in the fog: expected over 0.9 fogged at 450 m, "
                                            "got "
                                         << hidden(450);
            break;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelContent, ::testing::ValuesIn(scenario::kBuiltLevels),
                         [](const ::testing::TestParamInfo<BuiltLevel>& info) {
                             return "Level" + std::to_string(info.param.number);
                         });

} // namespace
