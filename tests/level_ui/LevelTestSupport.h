// A small level for the HUD, end-screen and ship-contact tests, on a real engine: a throw-away
// content folder with ship templates ("Player1" by default) and an empty scene "Level1" that
// the level is built into, the HUD manager with every image, text, lever, screen and the
// subtitle pop-up it drives, the named objects it looks for ("PlayerPos", "ParkHere" with a
// tinted marker, "arrow"), a sound manager whose sources play clips named after their sound
// ids, and the game manager with the captain's lines. Sounds go to the recording backend;
// physics runs unless asked not to.
//
//   leveltest::LevelScene level;
//   level.prefs().SetInt("TruckID", 8);         // before the HUD wakes
//   level.Build();                                // the HUD wakes: the ship is spawned
//   level.RunUntil(3);                            // game seconds since the scene began
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "cameras/CamSwitchManager.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "ship/BoatController.h"
#include "support/TempContent.h"
#include "world/BridgeAnimation.h"

namespace leveltest {

using platform::GameObject;
using platform::Vec3;
using Sounds = game::SoundManager::Sounds;

inline platform::AnimTransition TriggerTo(std::string to, std::string trigger) {
    platform::AnimTransition t;
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    return t;
}

inline std::string ProblemsText() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

// A ship template in the shape the HUD expects of "Player1" … "Player9": a 2 × 1 × 4 m hull of
// 1 t without gravity or rotation, its buoyancy and controller switched off and its explosion
// on (the HUD must put all three right before spawning), and three effect templates as
// inactive children whose particles last 0.8 s.
inline nlohmann::json ShipTemplateJson() {
    return nlohmann::json::parse(R"({
        "components": [
            {"type": "Rigidbody", "mass": 1000, "drag": 0.5, "useGravity": false,
             "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]},
            {"type": "BoxCollider", "size": [2, 1, 4]},
            {"type": "Buoyancy", "enabled": false},
            {"type": "BoatController", "enabled": false, "isPlayer": true, "blastEffect": "Blast",
             "_Particle": "Spark", "_crackers": "Coins", "_fuelParticle": "FuelSplash"}],
        "children": [
            {"name": "Blast"},
            {"name": "Spark", "active": false, "components": [
                {"type": "ParticleSystem", "loop": false, "duration": 0.3, "startLifetime": 0.5}]},
            {"name": "Coins", "active": false, "components": [
                {"type": "ParticleSystem", "loop": false, "duration": 0.3, "startLifetime": 0.5}]},
            {"name": "FuelSplash", "active": false, "components": [
                {"type": "ParticleSystem", "loop": false, "duration": 0.3, "startLifetime": 0.5}]}]})");
}

inline std::shared_ptr<platform::AudioClip> StandInClip(const std::string& name) {
    return platform::AudioClip::FromSamples(name, 8000, 1, std::vector<int16_t>(1600, 100));
}

// The parts of the level, as built; the HUD holds the same objects in its fields.
struct LevelParts {
    game::IngameUiManager* hud = nullptr;
    GameObject* playerPos = nullptr;
    GameObject* parkHere = nullptr;
    platform::MeshRenderer* parkingMarker = nullptr; // on a child of "ParkHere"
    GameObject* arrow = nullptr;
    platform::Image *fuelBar = nullptr, *damageBar = nullptr, *star = nullptr, *fuelIcon = nullptr;
    platform::Image* overlay = nullptr; // blackBG's image, opaque black at first
    GameObject *completeScreen = nullptr, *failedScreen = nullptr;
    platform::Text* subtitle = nullptr;
    platform::Scrollbar *mainLever = nullptr, *cabinLever = nullptr;
    platform::Animator* popUp = nullptr; // "Hidden" ⇄ "Shown" on "down" and "up"
    std::vector<GameObject*> starTray, starObj;
    std::vector<platform::Image*> starFlash;
    game::SoundManager* sounds = nullptr;
    game::GameManager* game = nullptr;
};

// The tutorial overlay as AddTutorial builds it. The groups are HUD objects with a coach mark
// child "Help" each (the throttle group is the HUD's main lever); the horn's first child is its
// hint. The radar camera is reached through a view switcher that never wakes.
struct TutorialParts {
    game::HelpManager* help = nullptr;
    GameObject* overlay = nullptr; // the overlay's own object, with its pop-ups as children
    platform::Image* faded = nullptr;
    GameObject *throttle = nullptr, *brake = nullptr, *steer = nullptr, *camera = nullptr;
    GameObject *horn = nullptr, *hornHint = nullptr;
    GameObject *minMap = nullptr, *parkingHelp = nullptr, *skip = nullptr, *pauseBtn = nullptr;
    GameObject *fuelHelp = nullptr, *pauseHelp = nullptr, *starText = nullptr, *starTray = nullptr;
    GameObject *hornHelp = nullptr, *damageHelp = nullptr, *destinationHelp = nullptr;
    GameObject *introCam = nullptr, *helpColliders = nullptr;
    GameObject* radar = nullptr; // the radar camera's object, inactive at first
    GameObject* Mark(GameObject* group) const { return &group->transform().Find("Help")->gameObject(); }
};

// What Build puts into the level.
struct LevelOptions {
    bool playerPos = true;
    bool soundManager = true;
    bool gameManager = true;
    int captainVoiceTiming = 2;
    int levelIndexNo = 1;
    Vec3 playerPosition{5, 0, -3};
    Vec3 playerEuler{0, 90, 0};
    // The captain's records, one per level: {opening lines, arrival lines}.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> speeches = {
        {{"Welcome aboard.", "Mind the buoys."}, {"We made it."}}};
};

class LevelScene {
public:
    explicit LevelScene(bool withPhysics = true) {
        app::RegisterGameBehaviours();
        // Handles of an earlier test's engine could name objects of this one.
        game::HelpManager::instance = nullptr;
        game::CamSwitchManager::instance = nullptr;
        content.Template("Player1", ShipTemplateJson());
        content.Scene("Level1", {{"objects", nlohmann::json::array()}});
        content.Scene("Menu", {{"objects", nlohmann::json::array()}});
        auto backend = std::make_unique<platform::RecordingBackend>();
        recording = backend.get();
        audio = std::make_unique<platform::AudioService>(std::move(backend));
        engine.AddService(audio.get());
        if (withPhysics) {
            physics = std::make_unique<platform::PhysicsService>(&engine);
            engine.AddService(physics.get());
        }
        opened = engine.OpenContent(content.Dir()) && engine.LoadSceneNow("Level1");
        GameObject* camera = Make("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<platform::AudioListener>();
        game::BridgeAnimation::is_animating = false;
        platform::TakeLoggedProblems();
    }
    ~LevelScene() {
        if (physics) {
            engine.RemoveService(physics.get());
        }
        engine.RemoveService(audio.get());
    }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    platform::PrefStore& prefs() { return engine.prefs(); }
    double Now() { return engine.time().time; }
    float Axis() { return engine.input().Axes().Get("Vertical"); }
    void SetAxis(float v) { engine.input().Axes().Set("Vertical", v); }

    // Frames of `frame` seconds until game time reaches `seconds` (since the scene began).
    void RunUntil(double seconds, double frame = 1.0 / 60) {
        while (engine.time().time < seconds - 1e-9) {
            engine.Frame(frame);
        }
    }
    void RunFor(double seconds, double frame = 1.0 / 60) { RunUntil(Now() + seconds, frame); }
    // One physics step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(0.02);
        }
    }

    // Plays since the last call, as the recording backend saw them.
    std::vector<platform::AudioEvent> TakePlays() {
        std::vector<platform::AudioEvent> plays;
        for (auto& e : recording->TakeEvents()) {
            if (e.kind == platform::AudioEvent::Kind::Play) {
                plays.push_back(e);
            }
        }
        return plays;
    }
    int CountPlays(const std::string& clip) {
        int n = 0;
        for (const auto& e : TakePlays()) {
            n += e.label.clip == clip;
        }
        return n;
    }

    // The level around the HUD, then the HUD itself, which wakes last (spawning the ship).
    LevelParts& Build(const LevelOptions& options = {}) {
        game::LevelSelectionScript::levelIndexNo = options.levelIndexNo;
        if (options.soundManager) {
            parts.sounds = MakeSoundManager();
        }
        if (options.gameManager) {
            parts.game = MakeGameManager(options.speeches);
        }
        if (options.playerPos) {
            parts.playerPos = Make("PlayerPos");
            parts.playerPos->transform().SetPosition(options.playerPosition);
            parts.playerPos->transform().SetEulerAngles(options.playerEuler);
        }
        MakeParking();
        parts.arrow = Make("arrow");
        parts.arrow->AddComponent<platform::MeshRenderer>()->SetEnabled(false);
        MakeHud(options.captainVoiceTiming);
        return parts;
    }

    // The tutorial overlay over the built level, its object woken last (the start-up runs then).
    // `keep` cancels its self-removal, for steps whose timers outlast its first second;
    // `beforeWake` changes the parts before the start-up sees them.
    TutorialParts& AddTutorial(bool keep = false, const std::function<void(TutorialParts&)>& beforeWake = {}) {
        game::HelpManager::instance = nullptr;
        TutorialParts& t = tutorial;
        GameObject* hudObject = parts.hud ? &parts.hud->gameObject() : Make("HUD");
        GameObject* radarObject = Make("RadarCamera");
        radarObject->SetActive(false);
        auto* radar = radarObject->AddComponent<platform::Camera>();
        GameObject* views = Make("Views");
        views->SetActive(false);
        views->AddComponent<game::CamSwitchManager>()->RadarCam = radar;
        game::CamSwitchManager::instance = views->GetComponent<game::CamSwitchManager>();
        t.radar = radarObject;

        auto group = [&](const std::string& name) {
            GameObject* o = Make(name, hudObject);
            Make("Help", o)->SetActive(false);
            return o;
        };
        t.throttle = parts.mainLever ? &parts.mainLever->gameObject() : Make("MainThrottle", hudObject);
        Make("Help", t.throttle)->SetActive(false);
        t.brake = group("StopButton");
        t.steer = group("Steer");
        t.camera = group("ViewButton");
        t.horn = Make("HornButton", hudObject);
        t.horn->AddComponent<platform::Image>();
        t.hornHint = Make("Help", t.horn);
        t.hornHint->SetActive(false);
        Make("Icon", t.horn);
        t.pauseBtn = Make("PauseButton", hudObject);
        t.starTray = Make("Status", hudObject);
        t.introCam = Make("IntroCam");
        t.helpColliders = Make("HelpColliders");

        t.overlay = Make("Tutorial", hudObject);
        t.overlay->SetActive(false);
        t.faded = ImageOn(t.overlay, "Dim", false);
        auto help = [&](const std::string& name) {
            GameObject* o = Make(name, t.overlay);
            o->SetActive(false);
            return o;
        };
        t.minMap = help("RadarHelp");
        t.parkingHelp = help("ParkingHelp");
        t.skip = help("Skip");
        t.fuelHelp = help("FuelHelp");
        t.pauseHelp = help("PauseHelp");
        t.starText = help("StarHelp");
        t.hornHelp = help("HornHelp");
        t.damageHelp = help("HullHelp");
        t.destinationHelp = help("DestinationHelp");

        auto* h = t.overlay->AddComponent<game::HelpManager>();
        h->faded = t.faded;
        h->Throttle = t.throttle;
        h->Break = t.brake;
        h->Steer = t.steer;
        h->Camera = t.camera;
        h->Horn = t.horn;
        h->MinMap = t.minMap;
        h->ParkingHelp = t.parkingHelp;
        h->SkipButton = t.skip;
        h->PauseBtn = t.pauseBtn;
        h->fuelHelp = t.fuelHelp;
        h->PauseHelp = t.pauseHelp;
        h->collectStarText = t.starText;
        h->starBlankTray = t.starTray;
        h->hornHelp = t.hornHelp;
        h->introCam = t.introCam;
        h->DamageHelp = t.damageHelp;
        h->destinationHelp = t.destinationHelp;
        h->helpColliders = t.helpColliders;
        t.help = h;
        if (beforeWake) {
            beforeWake(t);
        }
        t.overlay->SetActive(true);
        if (keep) {
            h->CancelInvoke("delay");
        }
        return t;
    }

    // The player's ship as the HUD spawned it.
    GameObject* Ship() { return parts.hud ? parts.hud->playerObj.get() : nullptr; }
    game::BoatController* ShipController() {
        GameObject* ship = Ship();
        return ship ? ship->GetComponent<game::BoatController>() : nullptr;
    }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        if (parent) {
            o->transform().SetParent(&parent->transform(), false);
        }
        return o;
    }
    // A static box at a world position (a trigger when asked), with a tag.
    GameObject* StaticBox(const std::string& name, Vec3 position, Vec3 size,
                          const std::string& tag = "Untagged", bool trigger = false) {
        GameObject* o = Make(name);
        o->SetTag(tag);
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

    testing_support::TempContent content;
    platform::Engine engine;
    std::unique_ptr<platform::AudioService> audio;
    std::unique_ptr<platform::PhysicsService> physics;
    platform::RecordingBackend* recording = nullptr;
    LevelParts parts;
    TutorialParts tutorial;
    bool opened = false;

private:
    platform::Image* ImageOn(GameObject* parent, const std::string& name, bool enabled = true) {
        auto* image = Make(name, parent)->AddComponent<platform::Image>();
        image->SetEnabled(enabled);
        return image;
    }
    platform::Scrollbar* Lever(GameObject* parent, const std::string& name) {
        GameObject* o = Make(name, parent);
        auto* bar = o->AddComponent<platform::Scrollbar>();
        bar->direction = platform::UiDirection::BottomToTop;
        bar->value = 0.5f;
        o->AddComponent<platform::AxisScrollbarHandler>();
        return bar;
    }

    void MakeParking() {
        parts.parkHere = Make("ParkHere");
        auto tint = std::make_shared<platform::Material>();
        tint->name = "ParkingTint";
        tint->shader = platform::ShaderKind::UnlitTranslucent;
        tint->SetColor("_TintColor", {1, 1, 1, 0.3f});
        parts.parkingMarker = Make("Marker", parts.parkHere)->AddComponent<platform::MeshRenderer>();
        parts.parkingMarker->materials = {platform::AssetRef<platform::Material>("ParkingTint", tint)};
    }

    void MakeHud(int captainVoiceTiming) {
        GameObject* hudObject = Make("HUD");
        hudObject->SetActive(false);
        LevelParts& p = parts;
        p.fuelBar = ImageOn(hudObject, "FuelBar");
        p.fuelBar->type = platform::ImageType::Filled;
        p.fuelBar->transform().SetLocalPosition({420, 300, 0});
        p.damageBar = ImageOn(hudObject, "DamageBar");
        p.damageBar->type = platform::ImageType::Filled;
        p.completeScreen = Make("LevelComplete", hudObject);
        p.completeScreen->SetActive(false);
        p.failedScreen = Make("LevelFailed", hudObject);
        p.failedScreen->SetActive(false);
        p.subtitle = Make("Subtitle", hudObject)->AddComponent<platform::Text>();
        p.star = ImageOn(hudObject, "Star", false);
        p.fuelIcon = ImageOn(hudObject, "FuelIcon", false);
        GameObject* tray = Make("StarTray", hudObject);
        for (int i = 0; i < 3; ++i) {
            GameObject* slot = Make("Slot" + std::to_string(i), tray);
            slot->transform().SetLocalPosition({-300.0f + 60 * i, 400, 0});
            p.starTray.push_back(slot);
            p.starFlash.push_back(ImageOn(hudObject, "Flash" + std::to_string(i), false));
            GameObject* lit = Make("Lit" + std::to_string(i), hudObject);
            lit->SetActive(false);
            p.starObj.push_back(lit);
        }
        p.overlay = ImageOn(hudObject, "BlackBG");
        p.overlay->color = {0, 0, 0, 1};
        p.mainLever = Lever(hudObject, "MainThrottle");
        p.cabinLever = Lever(hudObject, "CabinThrottle");
        p.popUp = Make("PopUp", hudObject)->AddComponent<platform::Animator>();
        platform::AnimState hidden, shown;
        hidden.name = "Hidden";
        hidden.transitions.push_back(TriggerTo("Shown", "down"));
        shown.name = "Shown";
        shown.transitions.push_back(TriggerTo("Hidden", "up"));
        p.popUp->states = {hidden, shown};

        auto* hud = hudObject->AddComponent<game::IngameUiManager>();
        hud->fuelBar = p.fuelBar;
        hud->damageBar = p.damageBar;
        hud->levelCompleteScreen = p.completeScreen;
        hud->levelFailedScreen = p.failedScreen;
        hud->captainsSpeechText = p.subtitle;
        hud->star = p.star;
        hud->MainViewScroll = p.mainLever;
        hud->CabinViewScroll = p.cabinLever;
        hud->PopUpAnimator = p.popUp;
        for (int i = 0; i < 3; ++i) {
            hud->starflash[i] = p.starFlash[i];
            hud->starTray[i] = p.starTray[i];
            hud->starObj[i] = p.starObj[i];
        }
        hud->blackBG = &p.overlay->gameObject();
        hud->fuelObj = p.fuelIcon;
        hud->captainVoiceTiming = captainVoiceTiming;
        p.hud = hud;
        hudObject->SetActive(true);
    }

    game::SoundManager* MakeSoundManager() {
        GameObject* o = Make("SoundManager");
        o->SetActive(false);
        auto* manager = o->AddComponent<game::SoundManager>();
        auto source = [&](const std::string& name, const std::string& clip) {
            auto* s = Make(name, o)->AddComponent<platform::AudioSource>();
            s->playOnAwake = false;
            if (!clip.empty()) {
                s->clip = platform::AssetRef<platform::AudioClip>(clip, StandInClip(clip));
            }
            return s;
        };
        const auto& names = platform::EnumNames<Sounds>::Get();
        for (int id = 0; id < static_cast<int>(names.size()); ++id) {
            *manager->SourceOf(static_cast<Sounds>(id)) = source(names[id], names[id]);
        }
        manager->captainsVoice = source("captainsVoice", "");
        manager->OtherSoundSrc = source("OtherSoundSrc", "");
        auto clipRef = [](const std::string& name) {
            return platform::AssetRef<platform::AudioClip>(name, StandInClip(name));
        };
        for (int i = 0; i < 10; ++i) {
            manager->captainsVoiceClips[i] = clipRef("CaptainOpening" + std::to_string(i + 1));
            manager->captainsArrivalVoiceClips[i] = clipRef("CaptainArrival" + std::to_string(i + 1));
            manager->otherVoiceClips[i] = clipRef("Other" + std::to_string(i));
        }
        o->SetActive(true);
        return manager;
    }

    game::GameManager* MakeGameManager(
        const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& speeches) {
        GameObject* o = Make("GameManager");
        o->SetActive(false);
        auto* manager = o->AddComponent<game::GameManager>();
        for (const auto& [opening, arrival] : speeches) {
            game::GameManager::captainsSpeech record;
            record.captainsVoiceText = opening;
            record.captainsArrivalVoiceText = arrival;
            manager->captainVoiceText.push_back(record);
        }
        o->SetActive(true);
        return manager;
    }
};

} // namespace leveltest
