// Turns Bullet's contact manifolds into the engine's contact hooks. After each step it collects
// the touching pairs (collisions: points within a small offset; triggers: a point of negative
// distance between a trigger and a body, or between a free-standing trigger and a sensor riding
// on a body), compares them with the last step's, and calls
// Enter, Stay and Exit in the order of the pairs' component handles, so that runs repeat.
// Pairs are copied out of Bullet before any hook runs; a side whose component left (now or in
// an earlier hook) is skipped, and a pair naming a freed record is forgotten without an Exit.
#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/internal/Records.h"

namespace platform::physics_internal {

class ContactTracker {
public:
    void Collect(btDispatcher& dispatcher);
    void Deliver();
    // The record is about to be freed: drop every pair that names it.
    void Forget(const SimObject* record);
    void Clear();

private:
    struct Point {
        btVector3 onA, onB;
        btVector3 normalToA; // from b towards a
        float distance;
        float impulse;
        ColliderRecord* colliderA;
        ColliderRecord* colliderB;
    };
    struct CollisionPair {
        uint64_t keyA, keyB;
        SimObject* a;
        SimObject* b;
        ColliderRecord* colliderA; // the collider of each side that touched first
        ColliderRecord* colliderB;
        std::vector<Point> points;
        bool operator<(const CollisionPair& o) const {
            return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB;
        }
    };
    // A trigger and what overlaps it: a body, or a sensor when the trigger is free-standing.
    struct TriggerPair {
        uint64_t keyTrigger, keyVisitor;
        ColliderRecord* trigger;
        SimObject* visitor;
        ColliderRecord* other; // the visitor's collider that touched the trigger (a sensor itself)
        bool operator<(const TriggerPair& o) const {
            return keyTrigger != o.keyTrigger ? keyTrigger < o.keyTrigger : keyVisitor < o.keyVisitor;
        }
    };
    enum class Phase { Enter, Stay, Exit };

    void AddCollision(const btPersistentManifold& m, SimObject* o0, SimObject* o1);
    void AddTrigger(const btPersistentManifold& m, SimObject* o0, SimObject* o1);
    void DeliverCollision(Phase phase, const CollisionPair& p);
    void DeliverTrigger(Phase phase, const TriggerPair& p);

    std::vector<CollisionPair> collisions_, lastCollisions_;
    std::vector<TriggerPair> triggers_, lastTriggers_;
};

} // namespace platform::physics_internal
