// A real engine with a physics service for the physics and water tests, with helpers to make
// bodies and colliders, and a behaviour that records the contact hooks it receives.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/water/WaterRegistration.h"

namespace physicstest {

// Logs "Enter:Other" style lines for every contact hook, and runs an optional reaction.
class ContactLog : public platform::Behaviour {
public:
    // One entry per hook call, in call order, built as hook name, colon, object name, such as
    // "CollisionEnter:Floor" or "TriggerExit:Medal".
    std::vector<std::string> lines;
    std::vector<platform::Collision> enters; // copies of the OnCollisionEnter arguments
    // Called after the line is logged. The collider is null for the three collision hooks and set
    // for the three trigger hooks, so a reaction must check the hook or the pointer before using
    // it.
    std::function<void(const std::string& hook, platform::Collider* other)> react;

    void OnCollisionEnter(const platform::Collision& c) override {
        // Stored before Note runs, so a reaction already finds the collision here even if it goes
        // on to destroy objects.
        enters.push_back(c);
        Note("CollisionEnter", c.gameObject, nullptr);
    }
    void OnCollisionStay(const platform::Collision& c) override {
        Note("CollisionStay", c.gameObject, nullptr);
    }
    void OnCollisionExit(const platform::Collision& c) override {
        Note("CollisionExit", c.gameObject, nullptr);
    }
    void OnTriggerEnter(platform::Collider& o) override { Note("TriggerEnter", &o.gameObject(), &o); }
    void OnTriggerStay(platform::Collider& o) override { Note("TriggerStay", &o.gameObject(), &o); }
    void OnTriggerExit(platform::Collider& o) override { Note("TriggerExit", &o.gameObject(), &o); }

    // Matches the whole line, so the hook prefix and the object name must both be exact.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) {
            n += l == line;
        }
        return n;
    }

private:
    // A null object is logged as "?". The reaction comes last because it may destroy things, and
    // nothing here touches the other object afterwards.
    void Note(const std::string& hook, platform::GameObject* other, platform::Collider* collider) {
        lines.push_back(hook + ":" + (other ? other->name() : std::string("?")));
        if (react) {
            react(hook, collider);
        }
    }
};

// Runs `each` in every FixedUpdate of its object.
class FixedHook : public platform::Behaviour {
public:
    std::function<void()> each;
    int calls = 0;
    void FixedUpdate() override {
        // Counted before the callback, so `each` sees 1 on its first run and can derive elapsed
        // time from it.
        ++calls;
        if (each) {
            each();
        }
    }
};

// Runs for every PhysicsScene built, so the same names are registered repeatedly in one process.
inline void RegisterTestTypes() {
    platform::RegisterPhysicsComponents();
    platform::RegisterWaterComponents();
    platform::TypeRegistry::Global().Register<ContactLog>("PhysicsTestContactLog");
    platform::TypeRegistry::Global().Register<FixedHook>("PhysicsTestFixedHook");
}

class PhysicsScene {
public:
    PhysicsScene() {
        RegisterTestTypes();
        engine.AddService(&physics);
    }

    // One physics step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(0.02);
        }
    }
    void Seconds(double seconds, double fps = 60) {
        // Rounds to whole frames: 1.5 s at 60 fps is 90 frames. These are shorter than a 0.02 s
        // physics step, so some frames run no step, and 60 of them hold about 50 steps.
        const long frames = std::lround(seconds * fps);
        for (long i = 0; i < frames; ++i) {
            engine.Frame(1.0 / fps);
        }
    }

    platform::GameObject* Make(const std::string& name, platform::Vec3 position = {}) {
        platform::GameObject* o = platform::GameObject::Create(name);
        o->transform().SetPosition(position);
        return o;
    }
    platform::Rigidbody* Body(platform::GameObject* o, float mass = 1, bool gravity = true) {
        auto* rb = o->AddComponent<platform::Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        // Zeroed so that spin is not damped unless a test asks for it.
        rb->angularDrag = 0;
        return rb;
    }
    platform::BoxCollider* Box(platform::GameObject* o, platform::Vec3 size, bool trigger = false) {
        auto* c = o->AddComponent<platform::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    platform::SphereCollider* Sphere(platform::GameObject* o, float radius = 0.5f, bool trigger = false) {
        auto* c = o->AddComponent<platform::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // A static floor whose top is at y = 0.
    platform::GameObject* Floor(float size = 40) {
        // The box is 1 thick and centred at -0.5, so its top is -0.5 + 0.5 = 0. Having no
        // Rigidbody is what makes it static.
        platform::GameObject* o = Make("Floor", {0, -0.5f, 0});
        Box(o, {size, 1, size});
        return o;
    }

    // Members are destroyed in reverse order, so the service goes before the engine it was added
    // to.
    platform::Engine engine;
    platform::PhysicsService physics; // after the engine: binds to it
};

} // namespace physicstest
