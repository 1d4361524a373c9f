// Ships in a real engine with physics, for the ship behaviour tests: a box hull without
// gravity (held still or turned as asked), foam materials of its own per test, the throttle
// axis, and stepping one physics step per frame.
#pragma once

#include <memory>
#include <string>

#include "physics/PhysicsTestSupport.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponents.h"
#include "ship/AIBoatController.h"
#include "ship/BoatController.h"
#include "ship/ShipBehaviours.h"

namespace shiptest {

using platform::RigidbodyConstraints;

inline std::string ProblemsText() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

inline platform::AssetRef<platform::Material> FoamMaterial(const std::string& name, float alpha) {
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    m->shader = platform::ShaderKind::UnlitTranslucent;
    m->SetColor("_TintColor", {1, 1, 1, alpha});
    return platform::AssetRef<platform::Material>(name, m);
}

inline float TintAlpha(const platform::AssetRef<platform::Material>& m) {
    return m->GetColor("_TintColor").a;
}

// Hands the ship fixed inputs through setInputs in every Update, after the ship's own Update
// (it sits after the controller on the object), as an on-screen control does.
template <class Controller> class InputFeed : public platform::Behaviour {
public:
    float vertical = 0, horizontal = 0;
    void Update() override {
        if (auto* ship = GetComponent<Controller>()) {
            ship->setInputs(vertical, horizontal);
        }
    }
};

class ShipScene : public physicstest::PhysicsScene {
public:
    ShipScene() {
        game::RegisterShipBehaviours();
        platform::RegisterRenderComponents();
        platform::RegisterAudioComponents();
        platform::TypeRegistry::Global().Register<InputFeed<game::BoatController>>("ShipTestBoatInputFeed");
        platform::TypeRegistry::Global().Register<InputFeed<game::AIBoatController>>("ShipTestAiInputFeed");
        platform::TakeLoggedProblems();
    }

    // A 2 × 1 × 4 m hull of 1 t with a silent engine source. `setUp` runs before the object
    // wakes, so fields set there are what Awake and Start see.
    template <class Controller, class SetUp>
    Controller* Ship(const std::string& name, platform::Vec3 position, platform::Quat rotation,
                     RigidbodyConstraints held, SetUp setUp) {
        platform::GameObject* o = Make(name, position);
        o->SetActive(false);
        o->transform().SetRotation(rotation);
        Box(o, {2, 1, 4});
        platform::Rigidbody* body = Body(o, 1000, false);
        body->constraints = held;
        auto* audio = o->AddComponent<platform::AudioSource>();
        audio->playOnAwake = false;
        auto* ship = o->AddComponent<Controller>();
        ship->m_boatAudioSource = audio;
        setUp(*ship);
        o->SetActive(true);
        return ship;
    }
    template <class Controller>
    Controller* Ship(platform::Quat rotation = {}, RigidbodyConstraints held = RigidbodyConstraints::None) {
        return Ship<Controller>("Ship", {}, rotation, held, [](Controller&) {});
    }

    template <class Controller>
    InputFeed<Controller>* Feed(Controller* ship, float vertical, float horizontal) {
        auto* feed = ship->gameObject().template AddComponent<InputFeed<Controller>>();
        feed->vertical = vertical;
        feed->horizontal = horizontal;
        return feed;
    }

    void Throttle(float v) { engine.input().Axes().Set("Vertical", v); }
    // Start and one Update without a physics step, so that the first step sees the inputs.
    void Settle() { engine.Frame(0); }
};

} // namespace shiptest
