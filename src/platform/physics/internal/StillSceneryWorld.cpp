#include "platform/physics/internal/StillSceneryWorld.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace platform::physics_internal {

// Bullet's island bookkeeping over the moving objects only. A static object's part of it is the
// same every step (no island, no solver body, a full hit fraction), so it is set once, when the
// object comes into the world.
class StillSceneryWorld::Islands : public btSimulationIslandManager {
public:
    explicit Islands(StillSceneryWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const auto& moving = world_.Moving();
        int index = 0;
        for (int i = 0; i < moving.size(); ++i) {
            btCollisionObject* o = moving[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(index++);
            }
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        const auto& moving = world_.Moving();
        int index = 0;
        for (int i = 0; i < moving.size(); ++i) {
            btCollisionObject* o = moving[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    StillSceneryWorld& world_;
};

StillSceneryWorld::StillSceneryWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                     btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    void* memory = btAlignedAlloc(sizeof(Islands), 16);
    islands_ = new (memory) Islands(*this);
    m_islandManager = islands_;
    m_ownsIslandManager = true; // freed by Bullet's destructor, as its own would be
}

StillSceneryWorld::~StillSceneryWorld() = default;

void StillSceneryWorld::Note(btCollisionObject* o) {
    // A massless body is flagged static by Bullet, and stays so when it is made kinematic.
    if (o->isStaticObject() && !o->isKinematicObject()) {
        // What Bullet's island pass would write into it every step.
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        o->setHitFraction(1);
        return;
    }
    if (std::find(moving_.begin(), moving_.end(), o) == moving_.end()) {
        moving_.push_back(o);
        reorder_ = true;
    }
}

void StillSceneryWorld::Forget(btCollisionObject* o) {
    auto it = std::find(moving_.begin(), moving_.end(), o);
    if (it != moving_.end()) {
        moving_.erase(it);
    }
    reorder_ = true; // a removal moves the world's last object into the gap
}

void StillSceneryWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    Note(o);
}

void StillSceneryWorld::removeCollisionObject(btCollisionObject* o) {
    Forget(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void StillSceneryWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    Note(body);
}

void StillSceneryWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Note(body);
}

void StillSceneryWorld::removeRigidBody(btRigidBody* body) {
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

const btAlignedObjectArray<btCollisionObject*>& StillSceneryWorld::Moving() {
    if (reorder_) {
        reorder_ = false;
        std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        ordered_.resize(0);
        for (btCollisionObject* o : moving_) {
            ordered_.push_back(o);
        }
    }
    return ordered_;
}

void StillSceneryWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    const auto& moving = Moving();
    for (int i = 0; i < moving.size(); ++i) {
        if (moving[i]->isActive()) {
            updateSingleAabb(moving[i]);
        }
    }
}

void StillSceneryWorld::saveKinematicState(btScalar timeStep) {
    const auto& moving = Moving();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(moving[i]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
            body->saveKinematicState(timeStep); // for the velocity Bullet derives from its moves
        }
    }
}

} // namespace platform::physics_internal
