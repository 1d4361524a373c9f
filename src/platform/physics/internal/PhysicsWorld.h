// The Bullet world behind a PhysicsService, and the bookkeeping between it and the scene:
// which colliders make which body, which placements game code changed, which forces are due.
// Everything Bullet is here and in the other files of this folder; nothing outside
// src/platform/physics includes them.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/RaycastHit.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/PairFilter.h"
#include "platform/physics/internal/Records.h"
#include "platform/physics/internal/StillSceneryWorld.h"

namespace platform {
class PhysicsStepListener;
class World;
} // namespace platform

namespace platform::physics_internal {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Registration, from the components' OnEnable and OnDisable (and their destructors).
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    // objectAlive: false from the collider's destructor, when its object may be half gone.
    void RemoveCollider(Collider& c, bool objectAlive = true);
    // Registers what is enabled in `world` and not registered yet.
    void Adopt(World& world);

    void Step(float dt);
    void StepSimulationOnly(float dt);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                 QueryTriggers triggers);

    void AddListener(PhysicsStepListener* l);
    void RemoveListener(PhysicsStepListener* l);

private:
    static void PreTick(btDynamicsWorld* world, btScalar dt);

    // Brings Bullet up to date with the scene before a step (or a query).
    void SyncStructure();
    // Notes the still colliders under what moved in the scene since the last sync as stale.
    void TakeSceneMoves();
    void MarkStale(ColliderRecord& c);
    void MarkStaleBelow(const Transform& t);
    // Moves the record's entry in watchedAt_ (nullptr: not watched).
    void SetWatched(ColliderRecord& c, const Transform* t);
    // The colliders this sync reads: all of them, or the polled and the stale.
    void ChooseColliders(bool all);
    // Keeps the record's watch on its object's moves and its place among the polled right.
    void Watch(ColliderRecord& c);
    // Takes records whose component left out of Bullet and out of their bodies.
    void RetireDead();
    void FreeDeadRecords();
    BodyRecord* FindOwner(ColliderRecord& c);
    bool ChainUnchanged(const ColliderRecord& c) const;
    void Assign(ColliderRecord& c, BodyRecord* body, bool trigger);
    void Detach(ColliderRecord& c);
    void CheckCollider(ColliderRecord& c);
    btTransform LocalPlacement(const ColliderRecord& c) const;
    BodySettings ReadSettings(BodyRecord& b);
    void RebuildBody(BodyRecord& b);
    void RebuildStandalone(ColliderRecord& c);
    void RemoveFromWorld(BodyRecord& b);
    void RemoveFromWorld(ColliderRecord& c);
    int ReadLayer(const GameObject& o, SimObject& record);
    void RefreshLayers();

    void PushPlacements();
    void PushBody(BodyRecord& b);
    void PushStandalone(ColliderRecord& c);
    void ApplyForces(float dt);
    void WriteBack(float dt);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<StillSceneryWorld> world_;
    LayerMatrix layers_;
    PairFilter filter_{layers_};
    ContactTracker contacts_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<ColliderRecord*> polled_; // see ColliderRecord::polled; rebuilt when it changes
    std::vector<ColliderRecord*> stale_;
    std::vector<ColliderRecord*> unpushed_; // still scenery read since the last step's push
    std::vector<ColliderRecord*> reading_; // chosen by ChooseColliders for the sync under way
    std::vector<Handle> moved_;
    // The watched records by their object's transform, to find them below what moved.
    std::unordered_map<const Transform*, std::vector<ColliderRecord*>> watchedAt_;
    World* scene_ = nullptr;
    uint64_t shapeWritesSeen_ = ~uint64_t{0};
    uint64_t meshEditsSeen_ = ~uint64_t{0};
    bool polledDirty_ = true;
    std::vector<PhysicsStepListener*> listeners_;
    std::vector<BuiltShape> retired_; // shapes replaced this sync, still named by a compound
    Vec3 gravity_{0, -9.81f, 0};
    bool ownersDirty_ = true;  // a body came or went: every collider's owner is found again
    bool layersDirty_ = false; // the matrix changed: every broadphase pair is found again
    bool deadRecords_ = false; // some component left since the dead were last freed
    bool applyForces_ = true;
    bool inStep_ = false;
};

} // namespace platform::physics_internal
