/*
 * Carries out level events on request: the height of the sea, the weather, and the plane's flight
 * and fall. The storm calls run a tween whose updates arrive through ingameScoreDisplay or
 * DownTide and end in SetWaveScale, while the weather is switched at once through
 * SetWeatherEffects. Start publishes instance, so callers that go through it need Start to have
 * run. A missing scene reference skips its own effect and leaves the others to go ahead.
 */
#include "world/LevelManager.h"

#include <string>

#include "cameras/CamSwitchManager.h"
#include "core/SoundManager.h"
#include "platform/motion/WaypointPathMover.h"
#include "platform/physics/Rigidbody.h"
#include "platform/water/Ocean.h"

namespace game {

using namespace platform;

namespace {

void SetFirstChildActive(GameObject* view, const char* field, bool on) {
    if (!view) {
        LogWarning(std::string("LevelManager: CamSwitchManager's ") + field + " is not set; its view shows no weather");
        return;
    }
    // The effect is found by position, not by name, so another object placed before it among the
    // children would be switched instead.
    Transform* effect = view->transform().GetChild(0);
    if (!effect) {
        LogWarning(std::string("LevelManager: \"") + view->name() + "\" (" + field +
                   ") has no child to hold its rain and lightning");
        return;
    }
    effect->gameObject().SetActive(on);
}

// Logs why there is no mover and returns null, so callers need only test the result.
WaypointPathMover* MoverOf(GameObject* plane) {
    if (!plane) {
        LogWarning("LevelManager: Plane is not set");
        return nullptr;
    }
    auto* mover = plane->GetComponent<WaypointPathMover>();
    if (!mover) {
        LogWarning("LevelManager: Plane \"" + plane->name() + "\" has no WaypointPathMover");
    }
    return mover;
}

} // namespace

// Invoke and setOnUpdate below name their methods by string, and those strings are registered
// here; a rename must cover both.
void LevelManager::Reflect(Registrar<LevelManager>& r) {
    r.Field<&LevelManager::OceanObject>("OceanObject")
        .Field<&LevelManager::lightSound>("lightSound")
        .Field<&LevelManager::Plane>("Plane")
        .Field<&LevelManager::aiBoat>("aiBoat")
        .Method<&LevelManager::StormTideOn>("StormTideOn")
        .Method<&LevelManager::StormTideOff>("StormTideOff")
        .Method<&LevelManager::OffLightningEffect>("OffLightningEffect")
        .Method<&LevelManager::TurnONLightningEffect>("TurnONLightningEffect")
        .Method<&LevelManager::PlaneTakeOff>("PlaneTakeOff")
        .Method<&LevelManager::BlastPlaneHere>("BlastPlaneHere")
        .Method<&LevelManager::ingameScoreDisplay>("ingameScoreDisplay")
        .Method<&LevelManager::DownTide>("DownTide")
        .Static<&LevelManager::instance>("instance");
}

void LevelManager::Start() {
    Invoke("OffLightningEffect", 0.1f);
    instance = this;
}

void LevelManager::StormTideOn() {
    // Linear over 5 seconds from 1 to 5, so the wave scale is about 3 after 2.5 seconds.
    Tween::Value(gameObject(), kStormCalm, kStormHeight, kStormSeconds)
        .setEase(Ease::Linear)
        .setOnUpdate("ingameScoreDisplay");
    if (SoundManager* sounds = SoundManager::instance.get()) {
        AudioSource* voice = sounds->OtherSoundSrc.get();
        // A level without a storm voice-over leaves the source quiet.
        if (voice && !sounds->otherVoiceClips.empty() && sounds->otherVoiceClips[0].get()) {
            voice->clip = sounds->otherVoiceClips[0];
            voice->Play();
        }
    }
    TurnONLightningEffect();
}

void LevelManager::StormTideOff() {
    Tween::Value(gameObject(), kStormHeight, kStormCalm, kStormSeconds).setEase(Ease::Linear).setOnUpdate("DownTide");
    SetWaveScale(kStormCalm);
    OffLightningEffect();
}

void LevelManager::SetWaveScale(float scale) {
    Ocean* ocean = OceanObject ? OceanObject->GetComponent<Ocean>() : nullptr;
    if (!ocean) {
        // Tween updates call this again and again, so the flag keeps a missing ocean to one
        // warning.
        if (!warnedOcean_) {
            LogWarning(OceanObject ? "LevelManager: OceanObject \"" + OceanObject->name() + "\" has no Ocean"
                                   : std::string("LevelManager: OceanObject is not set"));
            warnedOcean_ = true;
        }
        return;
    }
    ocean->waveScale = scale;
}

void LevelManager::SetWeatherEffects(bool on) {
    // Handled before the views, so the lightning still switches in a scene that has no
    // CamSwitchManager.
    if (GameObject* lightning = lightSound.get()) {
        lightning->SetActive(on);
    }
    CamSwitchManager* views = CamSwitchManager::instance.get();
    if (!views) {
        return; // a scene without views has nowhere to show the weather
    }
    GameObject* cabin = views->cabin_camera.get();
    if (!cabin) {
        cabin = CamSwitchManager::FindOnPlayerShip("CabinCam");
    }
    SetFirstChildActive(views->top_camera.get(), "top_camera", on);
    SetFirstChildActive(cabin, "cabin_camera", on);
    SetFirstChildActive(views->OrbitCamera.get(), "OrbitCamera", on);
    SetFirstChildActive(views->CabinCanvas.get(), "CabinCanvas", on);
}

void LevelManager::PlaneTakeOff() {
    if (WaypointPathMover* mover = MoverOf(Plane.get())) {
        mover->Play();
    }
}

void LevelManager::BlastPlaneHere() {
    GameObject* plane = Plane.get();
    // A plane still on its path would be moved along it while physics pulls it down, so the mover
    // stops first.
    if (WaypointPathMover* mover = MoverOf(plane)) {
        mover->Stop();
    }
    // MoverOf has already logged the missing plane. A plane that merely lacks a mover goes on and
    // falls.
    if (!plane) {
        return;
    }
    auto* body = plane->GetComponent<Rigidbody>();
    if (!body) {
        body = plane->AddComponent<Rigidbody>();
    }
    body->isKinematic = false;
    body->useGravity = true;
}

} // namespace game
