// A Bullet dynamics world whose per-step loops cost the moving objects, not the still ones.
// Bullet's own world walks every collision object each step (kinematic state, bounds, islands),
// so ten thousand sleeping rocks cost a step five times what a thousand do. This one keeps the
// objects that can move (those not flagged static, and the kinematic ones) in a list of its
// own and walks that instead, in the world's own order, so that the simulation is bit for bit
// what Bullet's is.
//
// Static objects must sleep (ISLAND_SLEEPING) and must not change their static flag while in
// the world; their bounds are refreshed with updateSingleAabb when they are moved.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace platform::physics_internal {

class StillSceneryWorld : public btDiscreteDynamicsWorld {
public:
    StillSceneryWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* config);
    ~StillSceneryWorld() override;

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    void updateAabbs() override;

    // The objects that can move, in the order of the world's object array.
    const btAlignedObjectArray<btCollisionObject*>& Moving();

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    class Islands;
    void Note(btCollisionObject* o);
    void Forget(btCollisionObject* o);

    std::vector<btCollisionObject*> moving_;
    btAlignedObjectArray<btCollisionObject*> ordered_;
    bool reorder_ = false;
    Islands* islands_;
};

} // namespace platform::physics_internal
