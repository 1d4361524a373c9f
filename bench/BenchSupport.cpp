/*
 * Copies a scene's moving bodies into a separate Bullet world and times two costs against each
 * other. The constructor reads each qualifying Rigidbody once, gathers its solid colliders into
 * one compound shape and adds a body with the same pose and velocity. After that the scene's poses
 * are not read again, so Step advances the copies on their own. TimeRatio knows nothing of Bullet:
 * it takes two callables and leaves its results in the benchmark's counters.
 */
#include "BenchSupport.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/ShapeFactory.h"
#include "platform/scene/World.h"

namespace bench {
namespace {

btVector3 Bt(platform::Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(platform::Quat q) { return {q.x, q.y, q.z, q.w}; }

} // namespace

BareBulletWorld::BareBulletWorld(platform::World& world) {
    auto* config = new btDefaultCollisionConfiguration();
    config_.reset(config);
    // The world holds plain pointers to these helpers. They are declared before world_ in the
    // class, so they are destroyed after it.
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config);
    world_->setGravity({0, -9.81f, 0});
    for (platform::Rigidbody* rb : world.FindObjectsOfType<platform::Rigidbody>()) {
        if (!rb->isActiveAndEnabled() || rb->isKinematic) {
            continue;
        }
        const platform::Transform& bt = rb->transform();
        const platform::Quat toBody = bt.rotation().Inverse();
        auto compound = std::make_unique<btCompoundShape>();
        for (platform::Collider* c : rb->gameObject().GetComponentsInChildren<platform::Collider>()) {
            // The search can also reach colliders of a Rigidbody nested below; those belong to
            // that body's own copy.
            if (c->attachedRigidbody() != rb || c->isTrigger || !c->isActiveAndEnabled()) {
                continue;
            }
            auto built = std::make_shared<platform::physics_internal::BuiltShape>(platform::physics_internal::BuildShape(
                c->Shape(), c->transform().lossyScale(), true, c->gameObject().name()));
            const platform::Quat rel = toBody * c->transform().rotation();
            // Collider position in the body's frame, in world units because the scale already went
            // into BuildShape. With an unrotated body at x = 10 and a collider at x = 12, this
            // gives x = 2.
            const platform::Vec3 at = toBody * (c->transform().position() - bt.position());
            btTransform local(Bt(rel), Bt(at));
            local = local * btTransform(btQuaternion::getIdentity(), built->offset);
            compound->addChildShape(local, built->shape.get());
            // The compound does not own its child shapes, so keep_ must hold them as long as the
            // bodies exist.
            keep_.push_back(built);
        }
        if (compound->getNumChildShapes() == 0) {
            continue;
        }
        // Bullet treats mass 0 as a static body, which would drop out of the measured work.
        const float mass = rb->mass > 0 ? rb->mass : 1;
        btVector3 inertia;
        compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = btTransform(Bt(bt.rotation()), Bt(bt.position()));
        info.m_linearDamping = 0;
        auto body = std::make_unique<btRigidBody>(info);
        // Without this, resting bodies would fall asleep and make later steps cheaper.
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(Bt(rb->velocity()));
        world_->addRigidBody(body.get());
        shapes_.push_back(std::move(compound));
        bodies_.push_back(std::move(body));
    }
}

BareBulletWorld::~BareBulletWorld() {
    // bodies_ is destroyed before world_, so the world must let go of the bodies first.
    for (auto& b : bodies_) {
        world_->removeRigidBody(b.get());
    }
}

void BareBulletWorld::Step(float dt) {
    // As the engine steps: exactly one fixed step per call.
    world_->stepSimulation(dt, 0);
}

void TimeRatio(benchmark::State& state, const std::function<void()>& a, const std::function<void()>& b,
               const char* aName, const char* bName, int block) {
    using Clock = std::chrono::steady_clock;
    double aSeconds = 0, bSeconds = 0;
    long calls = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) {
            a();
        }
        auto t1 = Clock::now();
        for (int i = 0; i < block; ++i) {
            b();
        }
        auto t2 = Clock::now();
        aSeconds += std::chrono::duration<double>(t1 - t0).count();
        bSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Counts the calls of one side, not both: 3 iterations with block 20 give 60, the divisor
        // for each average.
        calls += block;
    }
    state.counters[std::string(aName) + "_us"] = 1e6 * aSeconds / calls;
    state.counters[std::string(bName) + "_us"] = 1e6 * bSeconds / calls;
    state.counters[std::string(aName) + "_over_" + bName] = aSeconds / bSeconds;
}

} // namespace bench
