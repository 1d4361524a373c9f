/*
 * Carries a level from spawning the ship to the end screens. Awake places the ship and starts the
 * fade from black; Start publishes the instance, fills the tank, centres the throttle and starts
 * the opening speech. Update drains the fuel and watches the hull bar that damageControl lowers;
 * when either runs out it sets isGameOver, which ends the updating, and starts the failure
 * coroutine. That coroutine has to store levelFailText before it activates the failed screen,
 * which reads the text as it is enabled. Buttons arrive by name in OnButtonClick.
 */
#include "level_ui/IngameUiManager.h"

#include <string>

#include "cameras/CamSwitchManager.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/HelpManager.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/water/Buoyancy.h"
#include "ship/BoatController.h"

namespace game {

using namespace platform;

namespace {

constexpr float kFuelPerSecond = 0.005f; // a full tank lasts 200 s of game time
constexpr float kFuelLow = 0.3f;         // below this the gauge turns red
constexpr float kSpeechLineSeconds = 4;
constexpr const char* kFuelOverText = "Your Ship Fuel is Over!!";
constexpr const char* kEngineBurstText = "Engine Burst, Leave the Ship now!!";

// Takes no view number: both callers change camCount just before.
void ApplyView() {
    if (CamSwitchManager* views = CamSwitchManager::instance.get()) {
        views->SwitchCamera();
    }
}

} // namespace

void IngameUiManager::Reflect(Registrar<IngameUiManager>& r) {
    // StartCoroutine and the tweens below name their methods by these strings, so a renamed method
    // has to change in both places.
    r.Field<&IngameUiManager::fuelBar>("fuelBar")
        .Field<&IngameUiManager::damageBar>("damageBar")
        .Field<&IngameUiManager::levelCompleteScreen>("levelCompleteScreen")
        .Field<&IngameUiManager::levelFailedScreen>("levelFailedScreen")
        .Field<&IngameUiManager::captainsSpeechText>("captainsSpeechText")
        .Field<&IngameUiManager::camCount>("camCount")
        .Field<&IngameUiManager::isGameOver>("isGameOver")
        .Field<&IngameUiManager::UI_To_Hide>("UI_To_Hide")
        .Field<&IngameUiManager::star>("star")
        .Field<&IngameUiManager::MainViewScroll>("MainViewScroll")
        .Field<&IngameUiManager::CabinViewScroll>("CabinViewScroll")
        .Field<&IngameUiManager::PopUpAnimator>("PopUpAnimator")
        .Field<&IngameUiManager::starflash>("starflash")
        .Field<&IngameUiManager::coins>("coins")
        .Field<&IngameUiManager::bonus_coins>("bonus_coins")
        .Field<&IngameUiManager::total_coins>("total_coins")
        .Field<&IngameUiManager::starTray>("starTray")
        .Field<&IngameUiManager::starObj>("starObj")
        .Field<&IngameUiManager::blackBG>("blackBG")
        .Field<&IngameUiManager::fuelObj>("fuelObj")
        .Field<&IngameUiManager::arrow>("arrow")
        .Field<&IngameUiManager::parking>("parking")
        .Field<&IngameUiManager::isFuelOver>("isFuelOver")
        .Field<&IngameUiManager::playerPos>("playerPos")
        .Field<&IngameUiManager::playerObj>("playerObj")
        .Field<&IngameUiManager::newValue>("newValue")
        .Field<&IngameUiManager::captainVoiceTiming>("captainVoiceTiming")
        .Field<&IngameUiManager::levelFailText>("levelFailText")
        .Method<&IngameUiManager::startGame>("startGame")
        .Method<&IngameUiManager::Refueling>("Refueling")
        .Method<&IngameUiManager::damageControl>("damageControl")
        .Method<&IngameUiManager::playCaptainsVoice>("playCaptainsVoice")
        .Method<&IngameUiManager::playCaptainsArrivalVoice>("playCaptainsArrivalVoice")
        .Method<&IngameUiManager::showLevelCompleteScreen>("showLevelCompleteScreen")
        .Method<&IngameUiManager::showLevelFailedScreen>("showLevelFailedScreen")
        .Method<&IngameUiManager::screenEyesBlinkEffect>("screenEyesBlinkEffect")
        .Method<&IngameUiManager::OnPause>("OnPause")
        .Method<&IngameUiManager::OnButtonClick>("OnButtonClick")
        .Method<&IngameUiManager::SwitchCamCount>("SwitchCamCount")
        .Method<&IngameUiManager::fadeIn>("fadeIn")
        .Method<&IngameUiManager::fadeOut>("fadeOut")
        .Static<&IngameUiManager::instance>("instance");
}

void IngameUiManager::Awake() {
    SpawnPlayer();
    StartClearing();
}

// Turns down a template without a BoatController here, so that SpawnPlayer can use the controller
// without testing it again.
GameObject* IngameUiManager::UsableShip(const std::string& name) {
    GameObject* ship = LoadTemplate(name);
    if (ship && !ship->GetComponent<BoatController>()) {
        ReportUnusableTemplate(name, "a ship needs a BoatController");
        return nullptr;
    }
    return ship;
}

void IngameUiManager::SpawnPlayer() {
    const std::string who = "IngameUiManager on " + gameObject().name();
    playerPos = GameObject::Find("PlayerPos");
    if (!playerPos) {
        LogError(who + ": no object \"PlayerPos\"; the ship starts at the origin");
    }

    // The stored index counts from 0 and the template names from 1: 0 gives "Player1", 4 gives
    // "Player5".
    const int shipIndex = Prefs().GetInt("TruckID", 0);
    // Widened: a damaged save may hold any number, and INT_MAX + 1 would overflow.
    const std::string wanted = "Player" + std::to_string(static_cast<long long>(shipIndex) + 1);
    GameObject* ship = UsableShip(wanted);
    // When "Player1" was already the first choice, trying it again would just report the same
    // template twice.
    if (!ship && wanted != "Player1") {
        LogError(who + ": no usable ship template \"" + wanted + "\" for TruckID " + std::to_string(shipIndex) +
                 "; using \"Player1\"");
        ship = UsableShip("Player1");
    }
    if (!ship) {
        LogError(who + ": no usable ship template \"Player1\"; the level has no ship");
        return;
    }

    // Set on the template, so that every copy starts floating, drivable and in one piece.
    if (auto* buoyancy = ship->GetComponent<Buoyancy>()) {
        buoyancy->SetEnabled(true);
    }
    auto* controller = ship->GetComponent<BoatController>();
    controller->SetEnabled(true);
    if (GameObject* blast = controller->blastEffect.get()) {
        blast->SetActive(false);
    }

    const Vec3 position = playerPos ? playerPos->transform().position() : Vec3{};
    const Quat rotation = playerPos ? playerPos->transform().rotation() : Quat{};
    playerObj = Instantiate(*ship, position, rotation);
}

void IngameUiManager::StartClearing() {
    Tween::Value(gameObject(), 1, 0, 2).setDelay(1).setEase("easeOutQuad").setOnUpdate("fadeOut");
}

void IngameUiManager::Start() {
    instance = this;
    newValue = 1;
    parking = GameObject::Find("ParkHere");
    // The axis is set by itself because the levers below move without notifying, so their change
    // handlers do not run. A lever at 0.5 is in its middle, which matches an axis of 0.
    GetInput().Axes().Set("Vertical", 0);
    for (Scrollbar* lever : {MainViewScroll.get(), CabinViewScroll.get()}) {
        if (lever) {
            lever->SetValueWithoutNotify(0.5f);
        }
    }
    WarnAboutMissingParts();
    startGame();
    SoundManager::Play(SoundManager::Sounds::INGAMEBG);
    SoundManager::Play(SoundManager::Sounds::SEASOUNDEFFECT);
}

// Said once at the start: the frame hooks skip what is missing without repeating it.
void IngameUiManager::WarnAboutMissingParts() const {
    std::string missing;
    // Collects the names into one comma-separated list, so that a scene with several gaps gives a
    // single warning.
    auto need = [&missing](bool present, const char* what) {
        if (!present) {
            missing += missing.empty() ? what : std::string(", ") + what;
        }
    };
    need(static_cast<bool>(fuelBar), "fuelBar");
    need(static_cast<bool>(damageBar), "damageBar");
    // The fade paints the Image on this object, so an object without one counts as missing too.
    need(blackBG && blackBG->GetComponent<Image>(), "blackBG (with an Image)");
    need(static_cast<bool>(levelCompleteScreen), "levelCompleteScreen");
    need(static_cast<bool>(levelFailedScreen), "levelFailedScreen");
    need(static_cast<bool>(parking), "the object \"ParkHere\"");
    if (!missing.empty()) {
        LogWarning("IngameUiManager on " + gameObject().name() + ": missing " + missing);
    }
}

void IngameUiManager::Update() {
    if (isGameOver) {
        return;
    }
    // From a full tank the gauge reaches the red limit after 140 s, as 1 - 140 x 0.005 = 0.3. The
    // frame time follows the time scale, so a slowed clock also slows the drain.
    newValue -= kFuelPerSecond * Time::deltaTime();
    if (Image* gauge = fuelBar.get()) {
        // The last step can take the level a little below 0, so the gauge gets a clamped copy.
        gauge->fillAmount = Mathf::Clamp01(newValue);
        gauge->color = newValue < kFuelLow ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
    }
    if (newValue <= 0) {
        // The coroutine waits 1.5 s before it reads isFuelOver, so setting the flag after the
        // start is early enough.
        StartCoroutine("showLevelFailedScreen");
        isFuelOver = true;
        isGameOver = true;
    }
    // The bar's fill is the only place where the hull's condition is kept, so a level without the
    // bar has no hull check.
    if (Image* hull = damageBar.get(); hull && hull->fillAmount <= 0) {
        StartCoroutine("showLevelFailedScreen");
        isGameOver = true;
    }
}

void IngameUiManager::startGame() {
    arrow = GameObject::Find("arrow");
    // The level's index picks both the voice clip and the subtitle lines.
    StartCoroutine("playCaptainsVoice", LevelSelectionScript::LevelListIndex());
}

void IngameUiManager::Refueling() {
    // Changes just the level; the next Update redraws the gauge in white. Once isGameOver is set,
    // Update returns early and refuelling no longer has an effect there.
    newValue = 1;
}

void IngameUiManager::damageControl(float damageValue) {
    Image* hull = damageBar.get();
    // An empty hull takes no more damage. A fill of 0.1 hit for 0.25 is clamped to 0, which Update
    // then takes as the end of the level.
    if (hull && hull->fillAmount > 0) {
        hull->fillAmount = Mathf::Clamp01(hull->fillAmount - damageValue);
    }
}

// Hands on the Routine that Speech makes, with the flag filled in, so that a start by name needs
// just the speech number.
Routine IngameUiManager::playCaptainsVoice(int speechNo) {
    return Speech(speechNo, true);
}

Routine IngameUiManager::playCaptainsArrivalVoice(int speechNo) {
    return Speech(speechNo, false);
}

// The voice starts after 1 + captainVoiceTiming + 1 seconds, and each subtitle then stays for 4 s.
// With a timing of 2 and three lines, the voice starts at 4 s and the subtitle is cleared at 16 s.
// References are fetched again after the waits, because objects may go while the coroutine is
// suspended.
Routine IngameUiManager::Speech(int speechNo, bool opening) {
    co_await WaitForSeconds(1);
    if (opening) {
        SoundManager::Play(SoundManager::Sounds::BEEPSOUND);
    }
    co_await WaitForSeconds(captainVoiceTiming);
    if (Animator* popUp = PopUpAnimator.get()) {
        popUp->SetTrigger("down");
    }
    co_await WaitForSeconds(1);

    if (SoundManager* sounds = SoundManager::instance.get()) {
        const auto& clips = opening ? sounds->captainsVoiceClips : sounds->captainsArrivalVoiceClips;
        AudioSource* voice = sounds->captainsVoice.get();
        // A missing clip costs only the sound: the subtitles below are looked up separately and
        // still run.
        if (speechNo < 0 || speechNo >= static_cast<int>(clips.size())) {
            LogWarning("IngameUiManager: no captain's voice clip for speech " + std::to_string(speechNo));
        } else if (voice && clips[speechNo]) {
            voice->clip = clips[speechNo];
            voice->Play();
        }
    }

    GameManager* game = GameManager::instance.get();
    if (!game || speechNo < 0 || speechNo >= static_cast<int>(game->captainVoiceText.size())) {
        co_return; // the pop-up stays in view
    }
    // A copy: the manager's lines may change or go while the speech runs.
    const GameManager::captainsSpeech& record = game->captainVoiceText[speechNo];
    const std::vector<std::string> lines =
        opening ? record.captainsVoiceText : record.captainsArrivalVoiceText;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Text* subtitle = captainsSpeechText.get()) {
            subtitle->text = lines[i];
        }
        co_await WaitForSeconds(kSpeechLineSeconds);
        // The rest of the body is for the last line alone. A speech with no lines never enters the
        // loop, so it triggers neither "up" nor the horn step.
        if (i + 1 < lines.size()) {
            continue;
        }
        if (Text* subtitle = captainsSpeechText.get()) {
            subtitle->text.clear();
        }
        if (Animator* popUp = PopUpAnimator.get()) {
            popUp->SetTrigger("up");
        }
        HelpManager* help = HelpManager::instance.get();
        if (opening && help) {
            help->showTutorial("horn");
            if (GameObject* skip = help->SkipButton.get()) {
                skip->SetActive(false);
            }
        }
    }
}

Routine IngameUiManager::showLevelCompleteScreen() {
    co_await WaitForSeconds(3);
    if (GameObject* screen = levelCompleteScreen.get()) {
        screen->SetActive(true);
    }
}

// Brings up the failed screen 1.5 + 2 = 3.5 s after the failure, with the view change in between.
// Running out of fuel leaves the ship as it is; a burst engine shows the blast and switches off
// the controller and the buoyancy.
Routine IngameUiManager::showLevelFailedScreen() {
    co_await WaitForSeconds(1.5);
    if (isFuelOver) {
        levelFailText = kFuelOverText;
    } else {
        GameObject* ship = playerObj.get();
        if (auto* controller = ship ? ship->GetComponent<BoatController>() : nullptr) {
            if (GameObject* blast = controller->blastEffect.get()) {
                blast->SetActive(true);
            }
            controller->SetEnabled(false);
        }
        if (auto* buoyancy = ship ? ship->GetComponent<Buoyancy>() : nullptr) {
            buoyancy->SetEnabled(false);
        }
        levelFailText = kEngineBurstText;
    }
    // The view index is changed on the published HUD, where other code reaches it; this object
    // stands in when none is published.
    IngameUiManager* hud = instance.get() ? instance.get() : this;
    hud->camCount = 3;
    ApplyView();
    co_await WaitForSeconds(2);
    if (GameObject* screen = levelFailedScreen.get()) {
        screen->SetActive(true);
    }
}

void IngameUiManager::screenEyesBlinkEffect() {
    // The way into black, the reverse of StartClearing. Its last value makes fadeIn start the
    // clearing, so a whole blink takes about 1 + 2 + 1 + 2 = 6 s.
    Tween::Value(gameObject(), 0, 1, 2).setDelay(1).setEase("easeOutQuad").setOnUpdate("fadeIn");
}

void IngameUiManager::OnPause() {
    SoundManager::Play(SoundManager::Sounds::BUTTON);
    // Slowed to a hundredth, not stopped: a minute of pause still advances game time by 0.6 s. The
    // four buttons whose names begin with "p" set the scale back to 1.
    Time::SetTimeScale(0.01f);
}

void IngameUiManager::OnButtonClick(std::string _str) {
    HelpManager* help = HelpManager::instance.get();
    if (_str == "steer") {
        if (help) {
            help->HideFaded("");
        }
    } else if (_str == "stopBtn") {
        if (help) {
            help->HideFaded("stop");
        }
    } else if (_str == "hornBtn") {
        if (help) {
            // Does nothing once the throttle step has been shown, so later presses just sound the
            // horn.
            help->showTutorial("throttle");
        }
        SoundManager::Play(SoundManager::Sounds::HORN);
    } else if (_str == "pRETRY") {
        // Set back before the load, so that the slow clock of the pause does not carry over into
        // the new scene.
        Time::SetTimeScale(1);
        SceneManager::LoadScene(SceneManager::ActiveSceneName());
    } else if (_str == "pNEXT") {
        Time::SetTimeScale(1);
        if (help) {
            help->HideFaded("");
            if (GameObject* pause = help->PauseBtn.get()) {
                pause->SetActive(false);
            }
        }
    } else if (_str == "pHOME") {
        Time::SetTimeScale(1);
        SceneManager::LoadScene("Menu");
    } else if (_str == "pCLOSE") {
        Time::SetTimeScale(1);
    }
}

void IngameUiManager::SwitchCamCount() {
    // Runs 0, 1, 2, 3 and back to 0; the comparison also brings any larger value back to 0.
    camCount = camCount >= 3 ? 0 : camCount + 1;
    ApplyView();
}

// Receives the rising values of the blink. Reaching 1 means full black, the moment to turn round
// and clear the picture again.
void IngameUiManager::fadeIn(float newvalue) {
    fadeOut(newvalue);
    if (newvalue >= 1) {
        StartClearing();
    }
}

// Paints the given value as the black layer's opacity, 1 black and 0 clear, whichever way it is
// moving; that is why fadeIn can use it too.
void IngameUiManager::fadeOut(float newvalue) {
    if (Image* overlay = blackBG ? blackBG->GetComponent<Image>() : nullptr) {
        overlay->color = Color(0, 0, 0, newvalue);
    }
}

void IngameUiManager::StopThrottle() {
    Scrollbar* main = MainViewScroll.get();
    if (main) {
        // Without a handler the axis keeps its value, but both levers are still moved below.
        if (auto* axisInput = main->GetComponent<AxisScrollbarHandler>()) {
            axisInput->HandleInput(0.5f);
        } else {
            LogWarning(World::PathOf(main->gameObject()) +
                       ": the main throttle lever has no AxisScrollbarHandler; the throttle axis is left as it is");
        }
    }
    for (Scrollbar* lever : {main, CabinViewScroll.get()}) {
        if (lever) {
            lever->SetValue(0.5f);
        }
    }
}

} // namespace game
