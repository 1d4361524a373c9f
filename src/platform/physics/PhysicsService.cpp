#include "platform/physics/PhysicsService.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/internal/PhysicsWorld.h"

namespace platform {
namespace {

// Every live service with the engine it serves. Lookups go through the current engine, so a
// service is never reached once its engine is no longer the one running.
std::vector<PhysicsService*>& LiveServices() {
    static std::vector<PhysicsService*> services;
    return services;
}

} // namespace

PhysicsService::PhysicsService() : PhysicsService(Engine::CurrentOrNull()) {}

PhysicsService::PhysicsService(Engine* engine) : world_(std::make_unique<physics_internal::PhysicsWorld>()) {
    LiveServices().push_back(this);
    Bind(engine);
}

PhysicsService::~PhysicsService() {
    auto& live = LiveServices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void PhysicsService::Bind(Engine* engine) {
    engine_ = engine;
    if (engine_) {
        world_->Adopt(engine_->world());
    }
}

PhysicsService* PhysicsService::Current() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return nullptr;
    }
    auto& live = LiveServices();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->engine_ == engine) {
            return *it;
        }
    }
    return nullptr;
}

void PhysicsService::PhysicsStep(float dt) {
    // A service made before its engine binds to the engine that first steps it.
    if (!engine_) {
        Bind(Engine::CurrentOrNull());
    }
    world_->Step(dt);
}

Vec3 PhysicsService::gravity() const {
    return world_->gravity();
}
void PhysicsService::SetGravity(Vec3 g) {
    world_->SetGravity(g);
}

void PhysicsService::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    world_->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsService::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return world_->GetIgnoreLayerCollision(layerA, layerB);
}

bool PhysicsService::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                             uint32_t layerMask, QueryTriggers triggers) const {
    return world_->Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

void PhysicsService::AddStepListener(PhysicsStepListener* listener) {
    world_->AddListener(listener);
}
void PhysicsService::RemoveStepListener(PhysicsStepListener* listener) {
    world_->RemoveListener(listener);
}

void PhysicsService::StepSimulationOnly(float dt) {
    world_->StepSimulationOnly(dt);
}

} // namespace platform
