// The physics of one engine: a Bullet world holding every enabled Rigidbody and Collider.
// The host makes one per engine and adds it:
//     platform::Engine engine;
//     platform::PhysicsService physics;   // binds to the current engine
//     engine.AddService(&physics);
// Each physics step (after every FixedUpdate of the step) it pushes placements that game code
// changed, runs the step listeners, advances the simulation by exactly one step with the
// forces given since the last one, writes placements back, applies drag, and then delivers
// the contact hooks. Hooks may disable or remove bodies and colliders: removals from the
// simulation wait for the next step, and a removed side never receives another callback.
// Removing the service, or the engine, in either order is safe.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/EngineService.h"
#include "platform/math/Vec3.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Engine;
class Collider;
class PhysicsStepListener;
class Rigidbody;

namespace physics_internal {
class PhysicsWorld;
}

class PhysicsService final : public EngineService {
public:
    // Binds to the current engine; the engine's world is scanned for bodies and colliders
    // enabled before the service existed.
    PhysicsService();
    explicit PhysicsService(Engine* engine);
    ~PhysicsService() override;
    PhysicsService(const PhysicsService&) = delete;
    PhysicsService& operator=(const PhysicsService&) = delete;

    // The service bound to the current engine; nullptr when it has none.
    static PhysicsService* Current();

    void PhysicsStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    // Layers are 0 … 31; every pair collides until told otherwise.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Against the shapes as of the last step (and any added since).
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                 QueryTriggers triggers) const;

    void AddStepListener(PhysicsStepListener* listener);
    void RemoveStepListener(PhysicsStepListener* listener);

    // Advances only the Bullet world by one step, without pushing placements, forces, step
    // listeners, write-back, drag or contacts: the baseline that benchmarks compare a whole
    // step with. Not for game use.
    void StepSimulationOnly(float dt);

private:
    friend class Rigidbody;
    friend class Collider;

    void Bind(Engine* engine);

    Engine* engine_ = nullptr;
    std::unique_ptr<physics_internal::PhysicsWorld> world_;
};

} // namespace platform
