// The contact side of the ship: collisions (damage, the shock to throttle and drag, wrecks),
// pick-ups (medals and fuel with their flights to the HUD), the level's named trigger points,
// the tutorial's help points and the parking check that ends the level.
#include "cameras/CamSwitchManager.h"
#include "cameras/Orbit.h"
#include "core/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Services.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/water/Buoyancy.h"
#include "ship/BoatController.h"
#include "ship/ShipMotion.h"
#include "world/BridgeAnimation.h"
#include "world/LevelManager.h"
#include "world/Loopmove.h"
#include "world/PlaneCrashManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using namespace platform;

namespace {

constexpr const char* kTint = "_TintColor";
using Sounds = SoundManager::Sounds;
constexpr float kKeepDrag = -1;
constexpr float kStarFlight = 0.5f;
constexpr float kFuelFlight = 0.3f;
// How long a spark, coin or fuel copy lives when it has no particles to say so.
constexpr float kEffectFallbackSeconds = 2;
// Closing speed (m/s) at which a hit counts in full; slower knocks count less, never nothing.
constexpr float kFullHitSpeed = 7;

// What a hit on an obstacle of a tag does to the player's ship; the first matching row wins.
struct HitRow {
    const char* tag;
    float damage;
    bool stopsThrottle;
    float drag;      // kKeepDrag: unchanged
    bool dragResets; // back to 2 after 2 s
    Sounds sound;
    bool removesOther;
};

const HitRow kHits[] = {
    {"Bouy", 0.2f, false, kKeepDrag, false, Sounds::BOXFALL, true},
    {"Ai", 0.6f, true, 5, true, Sounds::DASH, false},
    {"smallAi", 0.4f, false, kKeepDrag, false, Sounds::DASH, false},
    {"ParkingArea", 0.3f, false, kKeepDrag, false, Sounds::BOXFALL, false},
};
const HitRow kUntaggedHit = {"", 1.0f, true, 10, false, Sounds::DASH, false};

const HitRow& RowFor(const GameObject* other) {
    for (const HitRow& row : kHits) {
        if (other && other->CompareTag(row.tag)) {
            return row;
        }
    }
    return kUntaggedHit;
}

// 0 … 1: how hard a hit feels, from what the obstacle costs and how fast the ship met it.
float HitStrength(const HitRow& row, const Collision& collision) {
    const float speed = collision.relativeVelocity.Magnitude();
    const float pace = std::isfinite(speed) ? std::clamp(speed / kFullHitSpeed, 0.3f, 1.5f) : 1.0f;
    return std::clamp(row.damage * pace, 0.05f, 1.0f);
}

void Tutorial(const std::string& step) {
    if (HelpManager* help = HelpManager::instance.get()) {
        help->showTutorial(step);
    }
}

void SetImageEnabled(const Ref<Image>& image, bool enabled) {
    if (Image* i = image.get()) {
        i->SetEnabled(enabled);
    }
}

void ShowObject(const Ref<GameObject>& object, bool active = true) {
    if (GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

template <class T> const T* At(const std::vector<T>& slots, int index) {
    return index >= 0 && index < static_cast<int>(slots.size()) ? &slots[index] : nullptr;
}

// A trigger that fires once per level: its box collider goes off (the collider that fired
// when it has no box).
void SwitchOff(Collider& trigger) {
    if (auto* box = trigger.gameObject().GetComponent<BoxCollider>()) {
        box->SetEnabled(false);
    } else {
        trigger.SetEnabled(false);
    }
}

void Remove(Collider& trigger) {
    Destroy(&trigger.gameObject());
}

// Neutral throttle as a collision leaves it: the axis through the main lever's handler, then
// both levers shown in the middle.
// The marker's renderer may sit on a child of "ParkHere"; it gets a material of its own.
void TintParking(IngameUiManager& hud, Color tint) {
    GameObject* marker = hud.parking.get();
    auto* renderer = marker ? marker->GetComponentInChildren<MeshRenderer>(true) : nullptr;
    if (Material* m = renderer ? renderer->material() : nullptr) {
        m->SetColor(kTint, tint);
    }
}

float EffectSeconds(const GameObject& effect) {
    float seconds = 0;
    for (const ParticleSystem* ps : effect.GetComponentsInChildren<ParticleSystem>(true)) {
        seconds = std::max(seconds, ps->duration + ps->startLifetime);
    }
    return seconds > 0 ? seconds : kEffectFallbackSeconds;
}

using TriggerAction = void (*)(BoatController& ship, Collider& trigger, IngameUiManager* hud);

struct TriggerRow {
    const char* name;
    TriggerAction act;
};

// A level event that its trigger starts once per level.
template <void (LevelManager::*event)()>
void LevelEventOnce(BoatController&, Collider& trigger, IngameUiManager*) {
    if (LevelManager* level = LevelManager::instance.get()) {
        (level->*event)();
    }
    SwitchOff(trigger);
}

// Scene triggers by the name of their object; each row is tested on its own.
const TriggerRow kNamedTriggers[] = {
    {"TideOn", &LevelEventOnce<&LevelManager::StormTideOn>},
    {"TideOff", &LevelEventOnce<&LevelManager::StormTideOff>},
    {"RainOff", &LevelEventOnce<&LevelManager::OffLightningEffect>},
    {"RainON", &LevelEventOnce<&LevelManager::TurnONLightningEffect>},
    {"PlaneTakeOff", &LevelEventOnce<&LevelManager::PlaneTakeOff>},
    {"PlaneCrash",
     [](BoatController& ship, Collider&, IngameUiManager*) { ship.Invoke("DelayExplosion", 10); }},
    {"PlaneCrash Sound",
     [](BoatController&, Collider& t, IngameUiManager*) {
         SoundManager* sounds = SoundManager::instance.get();
         AudioSource* voice = sounds ? sounds->OtherSoundSrc.get() : nullptr;
         if (voice && sounds->otherVoiceClips.size() > 1) {
             voice->clip = sounds->otherVoiceClips[1];
             voice->Play();
         }
         SwitchOff(t);
     }},
    {"DestinationTrigger",
     [](BoatController&, Collider& t, IngameUiManager* hud) {
         if (hud) {
             hud->StartCoroutine("playCaptainsArrivalVoice", LevelSelectionScript::LevelListIndex());
         }
         Remove(t);
     }},
    {"StartAnimation",
     [](BoatController& ship, Collider&, IngameUiManager*) {
         BridgeAnimation::is_animating = true;
         ship.Invoke("StopAnimation", 5);
     }},
    {"CameraHelp",
     [](BoatController&, Collider& t, IngameUiManager*) {
         Remove(t);
         Tutorial("camera");
     }},
    {"SteerHelp",
     [](BoatController&, Collider& t, IngameUiManager* hud) {
         Remove(t);
         if (hud) {
             hud->camCount = 0;
         }
         if (CamSwitchManager* views = CamSwitchManager::instance.get()) {
             views->SwitchCamera();
         }
         Tutorial("steer");
     }},
    {"RadarHelp",
     [](BoatController& ship, Collider& t, IngameUiManager*) {
         Remove(t);
         Tutorial("radar");
         ship.Invoke("resumeTimeScale", 3);
     }},
    {"StarHelp",
     [](BoatController&, Collider& t, IngameUiManager*) {
         Remove(t);
         Tutorial("star");
     }},
    {"FuelHelp",
     [](BoatController& ship, Collider& t, IngameUiManager*) {
         Remove(t);
         Tutorial("fuel");
         ship.Invoke("resumeTimeScale", 5);
     }},
    {"EyesBlink",
     [](BoatController&, Collider& t, IngameUiManager* hud) {
         Remove(t);
         if (hud) {
             hud->screenEyesBlinkEffect();
         }
     }},
    {"ParkHelp",
     [](BoatController&, Collider& t, IngameUiManager*) {
         Remove(t);
         Tutorial("parking");
         Prefs().SetInt("TutorialComplete", 1);
     }},
    {"DestinationHelp",
     [](BoatController&, Collider&, IngameUiManager* hud) {
         HelpManager* help = HelpManager::instance.get();
         if (!help) {
             return;
         }
         SetImageEnabled(help->faded, true);
         SoundManager::Play(Sounds::Notification);
         GameObject* arrow = hud ? hud->arrow.get() : nullptr;
         if (auto* renderer = arrow ? arrow->GetComponentInChildren<MeshRenderer>(true) : nullptr) {
             renderer->SetEnabled(true);
         }
         ShowObject(help->destinationHelp);
     }},
    {"BreakHelp",
     [](BoatController&, Collider& t, IngameUiManager*) {
         LevelManager* level = LevelManager::instance.get();
         GameObject* rival = level ? level->aiBoat.get() : nullptr;
         if (auto* controller = rival ? rival->GetComponent<BoatController>() : nullptr) {
             controller->SetEnabled(true);
         }
         Remove(t);
         Tutorial("stop");
     }},
};

} // namespace

void BoatController::OnCollisionEnter(const Collision& collision) {
    if (isPlayer) {
        PlayerCollision(collision);
    } else if (!isBuoy) {
        Wreck();
    }
}

void BoatController::PlayerCollision(const Collision& collision) {
    // A lift's deck coming up under the hull is the lift taking the ship, not a knock.
    if (collision.gameObject && collision.gameObject->GetComponent<Loopmove>()) {
        return;
    }
    const Vec3 at = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    const HitRow& row = RowFor(collision.gameObject);
    const float strength = HitStrength(row, collision);
    // The hit effect (sparks, splash, debris) throws further and bigger the harder the hit.
    if (GameObject* effect = SpawnEffect(_Particle, at)) {
        const float scale = 0.5f + 0.8f * strength;
        for (ParticleSystem* ps : effect->GetComponentsInChildren<ParticleSystem>(true)) {
            ps->startSize *= scale;
            ps->startSpeed *= scale;
        }
    }
    // A hit is felt in the hand and seen in the picture, both as hard as it was.
    platform::System().Vibrate(static_cast<int>(40 + 260 * strength));
    Orbit::Shake(strength);
    IngameUiManager* hud = IngameUiManager::instance.get();
    if (hud) {
        hud->damageControl(row.damage);
        if (row.stopsThrottle) {
            hud->StopThrottle();
        }
    }
    if (row.drag != kKeepDrag) {
        if (Rigidbody* body = ShipMotion::Body(m_rigidbody, *this, warnedNoBody_)) {
            body->drag = row.drag;
        }
        if (row.dragResets) {
            Invoke("resetDrag", 2);
        }
    }
    SoundManager::Play(row.sound);
    if (row.removesOther && collision.gameObject) {
        Destroy(collision.gameObject);
    }
}

// Only the explosion waits: everything else stops at once, so the ship sinks while it burns.
void BoatController::Wreck() {
    Invoke("showBlast", 1);
    wreckedAtHeight_ = transform().position().y;
    InvokeRepeating("removeIfSunk", 1, 1);
    if (auto* buoyancy = GetComponent<Buoyancy>()) {
        buoyancy->SetEnabled(false);
    }
    SetEnabled(false);
    if (auto* box = GetComponent<BoxCollider>()) {
        box->SetEnabled(false);
    }
    ShowObject(_Particle, false);
}

void BoatController::OnTriggerEnter(Collider& other) {
    if (!isPlayer) {
        return;
    }
    IngameUiManager* hud = IngameUiManager::instance.get();
    GameObject& o = other.gameObject();
    if (o.CompareTag("Medal")) {
        CollectMedal(o, hud);
    }
    if (o.CompareTag("Fuel")) {
        CollectFuel(o, hud);
    }
    NamedTrigger(other, hud);
}

void BoatController::NamedTrigger(Collider& trigger, IngameUiManager* hud) {
    // The name is read once: a row may remove the object (at the end of the frame).
    const std::string name = trigger.gameObject().name();
    for (const TriggerRow& row : kNamedTriggers) {
        if (name == row.name) {
            row.act(*this, trigger, hud);
        }
    }
}

void BoatController::CollectMedal(GameObject& medal, IngameUiManager* hud) {
    SpawnEffect(_crackers, medal.transform().position());
    if (hud) {
        hud->coins += 100;
    }
    Destroy(&medal);

    if (Image* star = hud ? hud->star.get() : nullptr) {
        star->SetEnabled(true);
        GameObject& icon = star->gameObject();
        Transform& t = icon.transform();
        t.SetLocalPosition({0, 0, 0});
        const float z = t.localScale().z;
        Tween::Scale(icon, {3, 3, z}, kStarFlight).setEase("spring");
        Tween::Scale(icon, {0.1f, 0.1f, z}, kStarFlight).setDelay(0.5f).setEase("spring");
        // The slot is the one free now; a second medal before "offstar" flies to the same one.
        const ObjectRef* slotRef = At(hud->starTray, starCount);
        if (GameObject* slot = slotRef ? slotRef->get() : nullptr) {
            Vec3 to = slot->transform().localPosition();
            to.z = t.localPosition().z;
            Tween::MoveLocal(icon, to, kStarFlight).setDelay(0.4f);
        } else {
            LogWarning("BoatController on " + gameObject().name() + ": the HUD has no starTray slot " +
                       std::to_string(starCount));
        }
    }
    SoundManager::Play(Sounds::CHUNG);
    Invoke("onflashstar", 0.6f);
    Invoke("offstar", 0.75f);
}

void BoatController::CollectFuel(GameObject& fuel, IngameUiManager* hud) {
    SpawnEffect(_fuelParticle, fuel.transform().position());
    Destroy(&fuel);

    Image* icon = hud ? hud->fuelObj.get() : nullptr;
    if (icon) {
        icon->SetEnabled(true);
        GameObject& o = icon->gameObject();
        Transform& t = o.transform();
        // Where the icon starts in the HUD's reference layout.
        t.SetLocalPosition({398, 306.5f, 0});
        const float z = t.localScale().z;
        Tween::Scale(o, {-0.3f, -0.3f, z}, kFuelFlight).setEase("spring");
        Tween::Scale(o, {0.1f, 0.1f, z}, kFuelFlight).setDelay(0.4f).setEase("spring");
    }
    SoundManager::Play(Sounds::COLLECTIBLE);
    if (icon) {
        if (Image* gauge = hud->fuelBar.get()) {
            Vec3 to = gauge->transform().localPosition();
            to.z = icon->transform().localPosition().z;
            Tween::MoveLocal(icon->gameObject(), to, 0.5f).setDelay(0.4f);
        }
    }
    Invoke("onFuelFlashBar", 0.6f);
}

void BoatController::OnTriggerStay(Collider& other) {
    if (!isPlayer || other.gameObject().name() != "Front") {
        return;
    }
    IngameUiManager* hud = IngameUiManager::instance.get();
    // The thrust, not the speed: the level ends once the throttle has been brought to stop,
    // wherever the ship drifts inside the volume.
    if (hud && !hud->isGameOver && accel > -10 && accel < 10) {
        TintParking(*hud, {0, 1, 0, 0.3f});
        hud->StartCoroutine("showLevelCompleteScreen");
        hud->isGameOver = true;
    }
}

void BoatController::OnTriggerExit(Collider& other) {
    if (!isPlayer || other.gameObject().name() != "Front") {
        return;
    }
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        TintParking(*hud, {0, 1, 1, 0.3f});
    }
}

GameObject* BoatController::SpawnEffect(const ObjectRef& effect, Vec3 at) {
    GameObject* original = effect.get();
    if (!original) {
        return nullptr;
    }
    GameObject* copy = Instantiate(*original, std::optional<Vec3>(at));
    if (!copy) {
        return nullptr;
    }
    copy->transform().SetParent(&transform(), true);
    // The template is often an inactive child of the ship, kept out of sight until copied.
    copy->SetActive(true);
    Destroy(copy, EffectSeconds(*copy));
    return copy;
}

void BoatController::showBlast() {
    ShowObject(_crackers);
}

void BoatController::removeIfSunk() {
    if (transform().position().y < wreckedAtHeight_ - kOutOfSightDepth) {
        CancelInvoke("removeIfSunk");
        Destroy(&gameObject());
    }
}

void BoatController::onflashstar() {
    IngameUiManager* hud = IngameUiManager::instance.get();
    if (!hud) {
        return;
    }
    SetImageEnabled(hud->star, false);
    if (const Ref<Image>* flash = At(hud->starflash, starCount)) {
        SetImageEnabled(*flash, true);
    }
}

void BoatController::offstar() {
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        if (const Ref<Image>* flash = At(hud->starflash, starCount)) {
            SetImageEnabled(*flash, false);
        }
        if (const ObjectRef* lit = At(hud->starObj, starCount)) {
            ShowObject(*lit);
        }
    }
    ++starCount;
}

void BoatController::onFuelFlashBar() {
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        SetImageEnabled(hud->fuelObj, false);
        hud->Refueling();
    }
}

void BoatController::DelayExplosion() {
    if (PlaneCrashManager* plane = PlaneCrashManager::instance.get()) {
        ShowObject(plane->Explosion1);
    }
}

void BoatController::StopAnimation() {
    BridgeAnimation::is_animating = false;
}

void BoatController::resumeTimeScale() {
    Time::SetTimeScale(1);
    if (HelpManager* help = HelpManager::instance.get()) {
        help->HideFaded("");
    }
}

void BoatController::displayUI() {
    HelpManager* help = HelpManager::instance.get();
    if (!help) {
        return;
    }
    SetImageEnabled(help->faded, true);
    ShowObject(help->starBlankTray);
    ShowObject(help->Camera);
    if (CamSwitchManager* views = CamSwitchManager::instance.get(); views && views->RadarCam) {
        views->RadarCam->gameObject().SetActive(true);
    }
    ShowObject(help->PauseBtn);
    if (GameObject* horn = help->Horn.get()) {
        if (auto* face = horn->GetComponent<Image>()) {
            face->SetEnabled(true);
        }
    }
    ShowObject(help->PauseHelp);
    ShowObject(help->DamageHelp);
    SoundManager::Play(Sounds::Notification);
}

} // namespace game
