// A level's camera rig built in code on a real engine with its UiService: the player's ship
// (spawned-style, tagged "Player", with "CamPos", "SidePos", the "Cabin" box, an inactive
// "CabinCam" and foam), the orbiting camera, the top and radar cameras, the main HUD with its
// throttle, the cabin canvas with "StopButton", "HornBtn" and the "Throttle" lever, and a
// HUD manager whose fields the tests set themselves (its object stays inactive, so none of its
// own hooks run).
#pragma once

#include <memory>
#include <string>

#include "app/App.h"
#include "cameras/CabinCanvasManager.h"
#include "cameras/CabinTouchControls.h"
#include "cameras/CamSwitchManager.h"
#include "cameras/Orbit.h"
#include "core/SoundManager.h"
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "platform/log/Log.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "ship/BoatController.h"
#include "ui/UiTestSupport.h"

namespace camtest {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

inline std::string ProblemsText() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

// The globals of a level, cleared so that one test's managers never leak into the next.
inline void ClearLevelInstances() {
    game::IngameUiManager::instance = nullptr;
    game::HelpManager::instance = nullptr;
    game::SoundManager::instance = nullptr;
    game::CamSwitchManager::instance = nullptr;
}

// Screen 1920 × 1080; the cabin canvas maps one unit to one pixel.
//   stop button  x 260 … 460,   y 190 … 290
//   horn button  x 1460 … 1660, y 190 … 290
//   lever        x 920 … 1000,  y 340 … 740 (its track is the same span)
class LevelRig {
public:
    static constexpr float kLeverBottom = 340;
    static constexpr float kLeverHeight = 400;
    static Vec2 StopCentre() { return {360, 240}; }
    static Vec2 HornCentre() { return {1560, 240}; }
    static Vec2 LeverAt(float value) { return {960, kLeverBottom + kLeverHeight * value}; }

    LevelRig() {
        ClearLevelInstances();
        app::RegisterGameBehaviours();
        platform::TakeLoggedProblems();
        BuildHud();
        BuildShip();
        BuildCameras();
        BuildCabinCanvas();
    }
    ~LevelRig() { ClearLevelInstances(); }

    // The view switcher, created last as in a level, with the scene's references set before it
    // wakes; `setUp` may change them.
    template <class SetUp>
    game::CamSwitchManager* StartSwitcher(SetUp setUp) {
        GameObject* o = World().Create("CamSwitch");
        o->SetActive(false);
        switcher = o->AddComponent<game::CamSwitchManager>();
        switcher->top_camera = topCamera;
        switcher->RadarCam = radar;
        setUp(*switcher);
        o->SetActive(true);
        s.Frame();
        return switcher;
    }
    game::CamSwitchManager* StartSwitcher() {
        return StartSwitcher([](game::CamSwitchManager&) {});
    }

    void ShowView(int view) {
        hud->camCount = view;
        switcher->SwitchCamera();
        s.Frame();
    }

    float Throttle() { return s.engine.input().Axes().Get("Vertical"); }
    platform::World& World() { return s.engine.world(); }

    uitest::UiScene s;
    game::IngameUiManager* hud = nullptr;
    GameObject* hudPanel = nullptr; // the main HUD, hidden in the cabin
    platform::Scrollbar* mainThrottle = nullptr;

    GameObject* ship = nullptr;
    game::BoatController* boat = nullptr;
    platform::ParticleSystem* foam = nullptr;
    GameObject* camPos = nullptr;
    GameObject* sidePos = nullptr;
    platform::MeshRenderer* cabinBox = nullptr;
    GameObject* cabinCam = nullptr;

    GameObject* orbitCamera = nullptr;
    game::Orbit* orbit = nullptr;
    GameObject* topCamera = nullptr;
    platform::Camera* radar = nullptr;

    GameObject* cabinCanvas = nullptr;
    platform::Button* stop = nullptr;
    platform::Button* horn = nullptr;
    platform::Scrollbar* lever = nullptr;
    platform::Slider* trim = nullptr; // a slider on the cabin canvas, which the stop also centres

    game::CamSwitchManager* switcher = nullptr;

private:
    static constexpr uitest::Layout kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

    GameObject* Child(GameObject* parent, const std::string& name, Vec3 localPosition = {}) {
        GameObject* o = World().Create(name);
        o->transform().SetParent(&parent->transform(), false);
        o->transform().SetLocalPosition(localPosition);
        return o;
    }

    platform::Scrollbar* Lever(GameObject* parent, const std::string& name, const uitest::Layout& layout) {
        GameObject* o = s.Panel(parent, name, layout);
        auto* bar = o->AddComponent<platform::Scrollbar>();
        GameObject* area = s.Element(o, "Sliding Area", kFill);
        bar->handleRect = s.Panel(area, "Handle", kFill)->GetComponent<platform::RectTransform>();
        bar->direction = platform::UiDirection::BottomToTop;
        bar->size = 0.2f;
        o->AddComponent<platform::AxisScrollbarHandler>();
        return bar;
    }

    void BuildHud() {
        GameObject* manager = World().Create("HUDManager");
        manager->SetActive(false);
        hud = manager->AddComponent<game::IngameUiManager>();
        game::IngameUiManager::instance = hud;

        GameObject* canvas = s.MakeCanvas("MainHUD");
        hudPanel = s.Element(canvas, "HudPanel", kFill);
        mainThrottle = Lever(hudPanel, "MainThrottle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 400}, {700, 0}});
        hud->UI_To_Hide = {hudPanel};
        hud->MainViewScroll = mainThrottle;
    }

    void BuildShip() {
        ship = World().Create("Player1(Clone)");
        ship->SetActive(false);
        ship->SetTag("Player");
        ship->transform().SetPosition({20, 0, 30});
        auto foamMaterial = std::make_shared<platform::Material>();
        foamMaterial->name = "CamTestFoam";
        platform::AssetRef<platform::Material> foamRef("CamTestFoam", foamMaterial);
        boat = ship->AddComponent<game::BoatController>();
        boat->isPlayer = true;
        boat->particleMat = foamRef;
        // Kept off: the cameras only need it to be found, not to drive.
        boat->SetEnabled(false);
        foam = Child(ship, "Foam", {0, 0, -3})->AddComponent<platform::ParticleSystem>();
        foam->material = foamRef;
        camPos = Child(ship, "CamPos", {0, 1, -2});
        sidePos = Child(ship, "SidePos", {2, 1, 0});
        cabinBox = Child(ship, "Cabin", {0, 2, 1})->AddComponent<platform::MeshRenderer>();
        cabinCam = Child(&cabinBox->gameObject(), "CabinCam", {0, 0.5f, 0});
        cabinCam->AddComponent<platform::Camera>();
        cabinCam->SetActive(false);
        ship->SetActive(true);
    }

    void BuildCameras() {
        orbitCamera = World().Create("OrbitCamera");
        orbitCamera->SetTag("MainCamera");
        orbitCamera->AddComponent<platform::Camera>();
        orbit = orbitCamera->AddComponent<game::Orbit>();
        topCamera = World().Create("TopCamera");
        topCamera->AddComponent<platform::Camera>();
        topCamera->SetActive(false);
        GameObject* radarObject = World().Create("RadarCamera");
        radar = radarObject->AddComponent<platform::Camera>();
        radarObject->SetActive(false);
    }

    void BuildCabinCanvas() {
        cabinCanvas = s.MakeCanvas("CabinCanvas", 1);
        cabinCanvas->AddComponent<game::CabinCanvasManager>();
        GameObject* dash = s.Element(cabinCanvas, "Dash", kFill);
        stop = s.Panel(dash, "StopButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {-600, -300}})
                   ->AddComponent<platform::Button>();
        horn = s.Panel(dash, "HornBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {600, -300}})
                   ->AddComponent<platform::Button>();
        lever = Lever(dash, "Throttle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 400}, {0, 0}});
        trim = s.Panel(dash, "Trim", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 40}, {0, 400}})
                   ->AddComponent<platform::Slider>();
        trim->SetValueWithoutNotify(0.9f);
    }
};

} // namespace camtest
