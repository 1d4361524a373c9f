/*
 * Shows tutorial steps over the HUD and clears them again. showTutorial takes a step name, dims
 * the picture, shows the matching pop-up or control group and, for some steps, slows the clock.
 * HideFaded, HideFadedForSteering and fadeOut set the time scale back to 1 and put the pop-ups
 * away through ClearDimming, with flags deciding which calls still act. Awake publishes the
 * instance and schedules delay, which withdraws it and destroys the object.
 */
#include "level_ui/HelpManager.h"

#include <algorithm>
#include <iterator>

#include "cameras/CamSwitchManager.h"
#include "core/SoundManager.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Scrollbar.h"

namespace game {

using namespace platform;
using Sounds = SoundManager::Sounds;

namespace {

const std::string kTutorialCompleteKey = "TutorialComplete";
constexpr float kReadingTimeScale = 0.1f;

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

void SetRadarActive(bool active) {
    CamSwitchManager* views = CamSwitchManager::instance.get();
    if (Camera* radar = views ? views->RadarCam.get() : nullptr) {
        radar->gameObject().SetActive(active);
    }
}

// Null stands for a missing group as well as for a group without the child, so callers need one
// test.
GameObject* CoachMarkOf(const Ref<GameObject>& group) {
    GameObject* o = group.get();
    Transform* mark = o ? o->transform().Find("Help") : nullptr;
    return mark ? &mark->gameObject() : nullptr;
}

} // namespace

void HelpManager::Reflect(Registrar<HelpManager>& r) {
    r.Field<&HelpManager::faded>("faded")
        .Field<&HelpManager::Throttle>("Throttle")
        .Field<&HelpManager::Break>("Break")
        .Field<&HelpManager::Steer>("Steer")
        .Field<&HelpManager::Camera>("Camera")
        .Field<&HelpManager::Horn>("Horn")
        .Field<&HelpManager::MinMap>("MinMap")
        .Field<&HelpManager::ParkingHelp>("ParkingHelp")
        .Field<&HelpManager::SkipButton>("SkipButton")
        .Field<&HelpManager::PauseBtn>("PauseBtn")
        .Field<&HelpManager::fuelHelp>("fuelHelp")
        .Field<&HelpManager::PauseHelp>("PauseHelp")
        .Static<&HelpManager::instance>("instance")
        .Field<&HelpManager::collectStarText>("collectStarText")
        .Field<&HelpManager::starBlankTray>("starBlankTray")
        .Field<&HelpManager::hornHelp>("hornHelp")
        .Field<&HelpManager::isStop>("isStop")
        .Static<&HelpManager::onlyOnce>("onlyOnce")
        .Field<&HelpManager::introCam>("introCam")
        .Field<&HelpManager::DamageHelp>("DamageHelp")
        .Field<&HelpManager::destinationHelp>("destinationHelp")
        .Field<&HelpManager::helpColliders>("helpColliders")
        .Field<&HelpManager::isthrottleAlreadyPressed>("isthrottleAlreadyPressed")
        .Field<&HelpManager::isStopAlreadyPressed>("isStopAlreadyPressed")
        .Field<&HelpManager::isHornAlreadyPressed>("isHornAlreadyPressed")
        .Method<&HelpManager::showTutorial>("showTutorial")
        .Method<&HelpManager::HideFaded>("HideFaded")
        .Method<&HelpManager::HideFadedForSteering>("HideFadedForSteering")
        .Method<&HelpManager::delay>("delay")
        .Method<&HelpManager::fadeOut>("fadeOut")
        .Method<&HelpManager::delayTime>("delayTime");
}

// A level with the overlay always starts as if its tutorial had been played through.
void HelpManager::Awake() {
    instance = this;
    Prefs().SetInt(kTutorialCompleteKey, 1);
    SetActive(introCam, false);
    Invoke("delay", 1);
    for (const ObjectRef* part : {&starBlankTray, &Camera, &Throttle, &Steer, &Break, &PauseBtn, &Horn}) {
        SetActive(*part, true);
    }
    SetActive(helpColliders, false);
}

void HelpManager::OnDestroy() {
    // Only the current holder clears the pointer: if another overlay has taken it over in its
    // Awake, this one's destruction leaves it alone.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void HelpManager::delay() {
    SetRadarActive(true);
    // Callers test `instance` from now on, not at the end of the frame.
    if (instance.get() == this) {
        instance = nullptr;
    }
    Destroy(&gameObject());
}

void HelpManager::showTutorial(std::string objectToShow) {
    const std::string& step = objectToShow;
    // The flag is set at the end of the throttle step below, not by the horn step, so the throttle
    // step shows once per overlay however often it is asked for.
    if (step == "throttle" && isHornAlreadyPressed) {
        return;
    }
    static const char* const kSteps[] = {"fuel",  "steer",   "throttle", "camera", "radar",
                                         "horn",  "parking", "stop",     "star"};
    // Checked before the sound, so that an unknown name stays silent as well as invisible.
    if (std::find(std::begin(kSteps), std::end(kSteps), step) == std::end(kSteps)) {
        return;
    }
    SoundManager::Play(Sounds::Notification);

    if (step == "fuel") {
        Dim();
        SetActive(fuelHelp, true);
    } else if (step == "steer") {
        // Steering dims at once but slows the clock 1.5 s later, through delayTime; the camera,
        // parking and stop steps slow it on the spot.
        Invoke("delayTime", 1.5f);
        Dim();
        ShowGroup(Steer);
    } else if (step == "throttle") {
        // The horn's hint and face make way for the throttle step. Just the image is disabled, not
        // the horn object, and CheckCollision::displayUI turns that image on again.
        if (GameObject* horn = Horn.get()) {
            if (horn->transform().childCount() > 0) {
                horn->transform().GetChild(0)->gameObject().SetActive(false);
            }
            if (auto* face = horn->GetComponent<Image>()) {
                face->SetEnabled(false);
            }
        }
        Dim();
        ShowGroup(Throttle);
        isHornAlreadyPressed = true;
    } else if (step == "camera") {
        Time::SetTimeScale(kReadingTimeScale);
        SetActive(starBlankTray, false);
        Dim();
        ShowGroup(Camera);
    } else if (step == "radar") {
        SetActive(Throttle, false);
        Dim();
        SetActive(MinMap, true);
        SetRadarActive(true);
    } else if (step == "horn") {
        SetActive(hornHelp, true);
        Dim();
        ShowGroup(Horn);
    } else if (step == "parking") {
        Time::SetTimeScale(kReadingTimeScale);
        Dim();
        SetActive(ParkingHelp, true);
        // The one step that schedules its own clearing; the others stay until a clearing method is
        // called.
        Invoke("fadeOut", 0.2f);
    } else if (step == "stop") {
        // From here on HideFaded no longer pushes the lever to full, so using the stop control
        // does not send the ship off again.
        isStop = true;
        Time::SetTimeScale(kReadingTimeScale);
        Dim();
        ShowGroup(Break);
    } else if (step == "star") {
        SetRadarActive(false);
        SetActive(collectStarText, true);
        SetActive(starBlankTray, true);
        Dim();
    }
}

void HelpManager::HideFaded(std::string btnName) {
    if (!isStop) {
        // Until the stop step has been shown, clearing any step sets the ship going full ahead.
        if (GameObject* lever = Throttle.get()) {
            if (auto* input = lever->GetComponentInChildren<AxisScrollbarHandler>(true)) {
                // The axis gets its value directly; the bar then follows without notifying, so
                // that moving it does not run its change handlers as well.
                input->HandleInput(1);
                if (auto* bar = input->GetComponent<Scrollbar>()) {
                    bar->SetValueWithoutNotify(1);
                }
            }
        }
    }
    // Stays null for the empty name, which clears on every call, while "throttle" and "stop" clear
    // once each. With "stop" twice, the first call clears and sets isStopAlreadyPressed, and the
    // second returns before it touches the time scale.
    bool* clearedOnce = nullptr;
    if (btnName == "throttle") {
        clearedOnce = &isthrottleAlreadyPressed;
    } else if (btnName == "stop") {
        clearedOnce = &isStopAlreadyPressed;
    } else if (!btnName.empty()) {
        return;
    }
    if (clearedOnce && *clearedOnce) {
        return;
    }
    Time::SetTimeScale(1);
    ClearDimming();
    if (clearedOnce) {
        *clearedOnce = true;
    }
}

// Clears as HideFaded does but leaves the throttle lever where it is.
void HelpManager::HideFadedForSteering() {
    if (onlyOnce) {
        return;
    }
    Time::SetTimeScale(1);
    ClearDimming();
    onlyOnce = true;
}

void HelpManager::fadeOut() {
    ClearDimming();
    Time::SetTimeScale(1);
}

void HelpManager::delayTime() {
    Time::SetTimeScale(kReadingTimeScale);
}

void HelpManager::Dim() {
    if (Image* image = faded.get()) {
        image->SetEnabled(true);
    }
}

void HelpManager::ClearDimming() {
    if (Image* image = faded.get()) {
        image->SetEnabled(false);
    }
    for (const ObjectRef* help : {&MinMap, &ParkingHelp, &fuelHelp, &PauseHelp, &collectStarText, &hornHelp,
                                  &DamageHelp, &destinationHelp}) {
        SetActive(*help, false);
    }
    // For the control groups only the coach mark is hidden: the groups are working HUD controls
    // and have to stay on screen.
    for (const ObjectRef* group : {&Throttle, &Break, &Steer, &Camera, &Horn}) {
        if (GameObject* mark = CoachMarkOf(*group)) {
            mark->SetActive(false);
        }
    }
}

void HelpManager::ShowGroup(const ObjectRef& group) {
    SetActive(group, true);
    if (GameObject* mark = CoachMarkOf(group)) {
        mark->SetActive(true);
    }
}

} // namespace game
