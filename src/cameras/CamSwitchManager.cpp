#include "cameras/CamSwitchManager.h"

#include "cameras/CabinTouchControls.h"
#include "cameras/Orbit.h"
#include "core/SoundManager.h"
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewportFrame.h"
#include "ship/BoatController.h"

namespace game {

using namespace platform;

namespace {

// What each view shows, in view-index order: follow, cabin, side, top.
struct ViewSetup {
    bool orbitCamera;
    bool cabinCamera;
    bool topCamera;
    bool cabinCanvas;
    ViewportRect radar; // until the view's radar frame takes the camera over (ViewportFrame)
    bool bodyShown;
    bool mainHudShown;
};

// Roughly where the frames put the picture on a 16:9 screen: the HUD's square under the status
// bar at the top right, and in the cabin a square in the middle of the dashboard.
constexpr ViewportRect kRadarCorner{0.835f, 0.54f, 0.14f, 0.25f};
constexpr ViewportRect kRadarStrip{0.43f, 0.04f, 0.14f, 0.25f};

constexpr ViewSetup kViews[4] = {
    {true, false, false, false, kRadarCorner, true, true}, // follow
    {false, true, false, true, kRadarStrip, false, false}, // cabin
    {true, false, false, false, kRadarCorner, true, true}, // side
    {false, false, true, false, kRadarCorner, true, true}, // top
};

GameObject* FindDescendant(const Transform& parent, const std::string& name) {
    for (Transform* child : parent.Children()) {
        if (child->gameObject().name() == name) {
            return &child->gameObject();
        }
        if (GameObject* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Every radar frame of the HUD and the cabin shows this camera, unless it names its own. A
// scene without frames keeps the fixed rectangles of the views.
void BindRadarFrames(Camera* radar) {
    if (!radar) {
        return;
    }
    for (ViewportFrame* frame : FindObjectsOfType<ViewportFrame>(true)) {
        if (!frame->camera) {
            frame->camera = radar;
        }
    }
}

} // namespace

void CamSwitchManager::Reflect(Registrar<CamSwitchManager>& r) {
    r.Field<&CamSwitchManager::CabinCanvas>("CabinCanvas")
        .Field<&CamSwitchManager::RadarCam>("RadarCam")
        .Field<&CamSwitchManager::cabin_camera>("cabin_camera")
        .Field<&CamSwitchManager::top_camera>("top_camera")
        .Field<&CamSwitchManager::BodyMesh>("BodyMesh")
        .Field<&CamSwitchManager::OrbitCamera>("OrbitCamera")
        .Method<&CamSwitchManager::SwitchCamera>("SwitchCamera")
        .Method<&CamSwitchManager::HideMainUI>("HideMainUI")
        .Method<&CamSwitchManager::SyncThrottleLevers>("SyncThrottleLevers")
        .Static<&CamSwitchManager::instance>("instance");
}

GameObject* CamSwitchManager::FindOnPlayerShip(const std::string& name) {
    GameObject* ship = nullptr;
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        ship = hud->playerObj.get();
    }
    if (!ship) {
        // The HUD publishes itself on its first frame, which may come after ours.
        ship = GameObject::FindWithTag("Player");
    }
    return ship ? FindDescendant(ship->transform(), name) : nullptr;
}

void CamSwitchManager::Awake() {
    if (GameObject* orbit = GameObject::Find("OrbitCamera")) {
        OrbitCamera = orbit;
    }
    if (GameObject* orbit = OrbitCamera.get()) {
        if (Orbit* behaviour = orbit->GetComponent<Orbit>()) {
            behaviour->SetEnabled(true);
        } else {
            LogWarning("CamSwitchManager: \"OrbitCamera\" has no Orbit behaviour, so it does not follow the ship");
        }
    } else {
        LogError("CamSwitchManager: no active object named \"OrbitCamera\"; the follow and side views have no "
                 "camera");
    }

    if (GameObject* canvas = GameObject::Find("CabinCanvas")) {
        CabinCanvas = canvas;
    }
    if (!CabinCanvas) {
        LogError("CamSwitchManager: no active object named \"CabinCanvas\"; the cabin view has no controls");
        return;
    }
    FixCabinButtons();
    CabinCanvas->SetActive(false);
}

void CamSwitchManager::FixCabinButtons() {
    GameObject* canvas = CabinCanvas.get();
    Button* stop = nullptr;
    Button* horn = nullptr;
    for (Button* button : canvas->GetComponentsInChildren<Button>(true)) {
        if (button->name() == "StopButton") {
            stop = button;
        } else if (button->name() == "HornBtn") {
            horn = button;
        }
    }
    Scrollbar* lever = nullptr;
    for (Scrollbar* bar : canvas->GetComponentsInChildren<Scrollbar>(true)) {
        if (bar->name() == "Throttle") {
            lever = bar;
        }
    }

    if (stop) {
        // The scene's own wiring of this button would fight the stop below; only ours runs.
        for (UiHandler& handler : stop->onClick) {
            handler.enabled = false;
        }
        stop->AddClickListener([cabin = Ref<GameObject>(canvas)]() { StopFromCabin(cabin.get()); });
    } else {
        LogWarning("CamSwitchManager: no button named \"StopButton\" under CabinCanvas");
    }
    if (horn) {
        horn->AddClickListener([]() {
            if (IngameUiManager* hud = IngameUiManager::instance.get()) {
                hud->OnButtonClick("hornBtn");
            }
        });
    } else {
        LogWarning("CamSwitchManager: no button named \"HornBtn\" under CabinCanvas");
    }
    if (!lever) {
        LogWarning("CamSwitchManager: no scroll bar named \"Throttle\" under CabinCanvas");
    }

    CabinTouchControls* touches = canvas->GetComponent<CabinTouchControls>();
    if (!touches) {
        touches = canvas->AddComponent<CabinTouchControls>();
    }
    if (touches) {
        touches->Init(stop, horn, lever);
    }
}

void CamSwitchManager::StopFromCabin(GameObject* cabinCanvas) {
    GetInput().Axes().Set("Vertical", 0);
    if (cabinCanvas) {
        // Notified, so every lever's axis handler also reports the stop.
        for (Scrollbar* bar : cabinCanvas->GetComponentsInChildren<Scrollbar>(true)) {
            bar->SetValue(0.5f);
        }
        for (Slider* slider : cabinCanvas->GetComponentsInChildren<Slider>(true)) {
            slider->SetValue(0.5f);
        }
    }
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        hud->OnButtonClick("stopBtn");
    }
}

void CamSwitchManager::Start() {
    instance = this;
    // The tutorial shows the radar itself when its radar step comes.
    if (!HelpManager::instance && RadarCam) {
        RadarCam->gameObject().SetActive(true);
    }
    BindRadarFrames(RadarCam.get());
    FindShipParts();
    if (!cabin_camera) {
        LogWarning("CamSwitchManager: cabin_camera is not set and the player's ship has no \"CabinCam\"");
    }
    if (!BodyMesh) {
        LogWarning("CamSwitchManager: BodyMesh is not set and the player's ship has no \"Cabin\"");
    }
    if (!top_camera) {
        LogWarning("CamSwitchManager: top_camera is not set; the top view keeps the last camera");
    }
}

void CamSwitchManager::FindShipParts() {
    if (!cabin_camera) {
        cabin_camera = FindOnPlayerShip("CabinCam");
    }
    if (!BodyMesh) {
        BodyMesh = FindOnPlayerShip("Cabin");
    }
}

void CamSwitchManager::SwitchCamera() {
    SoundManager::Play(SoundManager::Sounds::BUTTON);
    SyncThrottleLevers();

    IngameUiManager* hud = IngameUiManager::instance.get();
    if (!hud) {
        if (!warnedNoHud_) {
            warnedNoHud_ = true;
            LogWarning("CamSwitchManager: no IngameUiManager, so there is no view index to apply");
        }
        return;
    }
    const int view = hud->camCount;
    for (BoatController* ship : FindObjectsOfType<BoatController>()) {
        if (ship->isPlayer) {
            ship->SetFoamVisible(view != 1);
        }
    }
    if (view < 0 || view > 3) {
        return;
    }
    // A ship respawned since our first frame brings new parts.
    FindShipParts();

    if (HelpManager* help = HelpManager::instance.get(); help && view == 3) {
        // Reaching the top view ends the tutorial's camera step.
        Time::SetTimeScale(1);
        help->HideFaded("");
        if (GameObject* cameraHelp = help->Camera.get()) {
            cameraHelp->SetActive(false);
        }
    }

    const ViewSetup& setup = kViews[view];
    if (GameObject* orbit = OrbitCamera.get()) {
        // Only its drawing stops: the orbit keeps being placed, so it is in place when it returns.
        if (Camera* camera = orbit->GetComponent<Camera>()) {
            camera->SetEnabled(setup.orbitCamera);
        }
    }
    if (GameObject* cabin = cabin_camera.get()) {
        cabin->SetActive(setup.cabinCamera);
    }
    if (GameObject* top = top_camera.get()) {
        top->SetActive(setup.topCamera);
    }
    if (GameObject* canvas = CabinCanvas.get()) {
        canvas->SetActive(setup.cabinCanvas);
    }
    if (Camera* radar = RadarCam.get()) {
        radar->rect = setup.radar;
        // Only this view's frame may place the picture; during the tutorial both canvases can be up.
        GameObject* cabin = CabinCanvas.get();
        for (ViewportFrame* frame : FindObjectsOfType<ViewportFrame>(true)) {
            if (frame->camera.get() == radar) {
                const bool inCabin = cabin && frame->transform().IsChildOf(cabin->transform());
                frame->SetEnabled(inCabin == setup.cabinCanvas);
            }
        }
    }
    if (GameObject* body = BodyMesh.get()) {
        if (MeshRenderer* renderer = body->GetComponent<MeshRenderer>()) {
            renderer->SetEnabled(setup.bodyShown);
        }
    }
    // While the tutorial runs it decides what of the HUD is on screen.
    if (!HelpManager::instance) {
        HideMainUI(setup.mainHudShown);
    }
}

void CamSwitchManager::HideMainUI(bool _wantToHide) {
    IngameUiManager* hud = IngameUiManager::instance.get();
    if (!hud) {
        return;
    }
    for (const ObjectRef& element : hud->UI_To_Hide) {
        if (GameObject* o = element.get()) {
            o->SetActive(_wantToHide);
        }
    }
}

void CamSwitchManager::SyncThrottleLevers() {
    const float shown = AxisScrollbarHandler::AxisToScrollbarValue(GetInput().Axes().Get("Vertical"));
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        if (Scrollbar* main = hud->MainViewScroll.get()) {
            main->SetValueWithoutNotify(shown);
        }
    }
    if (GameObject* canvas = CabinCanvas.get()) {
        for (Scrollbar* bar : canvas->GetComponentsInChildren<Scrollbar>(true)) {
            bar->SetValueWithoutNotify(shown);
        }
    }
}

} // namespace game
