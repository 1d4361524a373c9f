// The physics world's Bullet world walks only the objects that can move. It must simulate bit
// for bit what Bullet's own world does with the same objects, through adds and removals that
// reorder Bullet's object array, kinematic bodies and sleeping static scenery.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/internal/StillSceneryWorld.h"

namespace {

using platform::physics_internal::StillSceneryWorld;

// Plays one scripted scene in two kinds of Bullet world and compares the crates' transforms
// exactly. Make builds a rig around the world type it is given, Play fills the rig, steps it and
// records each crate after each step, and the test compares the two recordings. Both runs must
// add, remove and step in the same order, because Bullet's results depend on it. The rig owns the
// objects and their shape, while the world holds plain pointers to them.
struct Rig {
    template <class WorldT>
    static Rig Make() {
        Rig r;
        r.config = std::make_unique<btDefaultCollisionConfiguration>();
        r.dispatcher = std::make_unique<btCollisionDispatcher>(r.config.get());
        r.broadphase = std::make_unique<btDbvtBroadphase>();
        r.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        r.world = std::make_unique<WorldT>(r.dispatcher.get(), r.broadphase.get(), r.solver.get(), r.config.get());
        r.world->setGravity({0, -9.81f, 0});
        // Bullet then refreshes the bounding boxes of active objects only, so sleeping rocks are
        // passed over in both worlds.
        r.world->setForceUpdateAllAabbs(false);
        return r;
    }
    // Objects leave the world before the members are destroyed. A rig that was moved from has no
    // world and nothing to take out.
    ~Rig() {
        if (!world) {
            return;
        }
        // Runs backwards because Bullet fills a gap with the array's last object; taking the last
        // one disturbs no other index.
        for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) {
            world->removeCollisionObject(world->getCollisionObjectArray()[i]);
        }
    }
    Rig() = default;
    // Declaring the destructor suppresses the implicit move, which Make needs to return a rig.
    // Move a rig only while it is empty: rocks and crates keep the address of its box.
    Rig(Rig&&) = default;

    btCollisionObject* Rock(btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&box);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world->addCollisionObject(o.get());
        o->forceActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    btRigidBody* Crate(btVector3 at, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        const float mass = kinematic ? 0 : 2;
        if (!kinematic) {
            box.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &box, inertia);
        // The three numbers are yaw, pitch and roll in radians; the tilt makes crates land on
        // edges and tumble.
        info.m_startWorldTransform = btTransform(btQuaternion(0.1f, 0.2f, 0.05f), at);
        auto b = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Set before the body is added: Bullet puts a body of mass 0 to sleep on adding it,
            // but that request does not override this state.
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        world->addRigidBody(b.get());
        btRigidBody* raw = b.get();
        objects.push_back(std::move(b));
        return raw;
    }

    // Members are destroyed in reverse, so the world goes before the solver, broadphase,
    // dispatcher and configuration it points to.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Crates tumbling onto a field of rocks and onto each other, a kinematic paddle sweeping
// through them, and objects removed and added on the way.
std::vector<btTransform> Play(Rig& r) {
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows with tops at y = 0; rock 13 lands at x = 5 - 4 = 1, z = 1 - 2
        // = -1.
        r.Rock({static_cast<float>(i % 8) - 4, -0.5f, static_cast<float>(i / 8) - 2});
    }
    std::vector<btRigidBody*> crates;
    for (int i = 0; i < 12; ++i) {
        crates.push_back(r.Crate({static_cast<float>(i % 4) - 1.5f, 1.0f + i * 0.9f, static_cast<float>(i / 4) - 1}));
    }
    btRigidBody* paddle = r.Crate({-5, 0.5f, 0}, true);
    std::vector<btTransform> placements;
    for (int step = 0; step < 240; ++step) {
        btTransform x = paddle->getWorldTransform();
        // 240 steps of 0.04 m carry the paddle 9.6 m, from x = -5 to 4.6, across the whole field.
        x.setOrigin(x.getOrigin() + btVector3(0.04f, 0, 0));
        paddle->setWorldTransform(x);
        if (step == 60) {
            // The rig still owns what is removed here, so the pointers stay valid and crate 5 goes
            // on being recorded.
            r.world->removeCollisionObject(r.objects[3].get()); // a rock: the array's last moves in
            r.world->removeRigidBody(crates[5]);
        }
        if (step == 90) {
            // This crate is not in the recorded list; it shows up only through what it touches.
            r.Crate({0, 6, 0});
            r.Rock({0, 2, 3});
        }
        // With 0 substeps Bullet advances by exactly the time given, one step per call, without
        // interpolating.
        r.world->stepSimulation(1.0f / 60, 0);
        for (btRigidBody* c : crates) {
            placements.push_back(c->getWorldTransform());
        }
    }
    return placements;
}

TEST(StillSceneryWorld, SimulatesBitForBitWhatBulletsOwnWorldDoes) {
    Rig plain = Rig::Make<btDiscreteDynamicsWorld>();
    Rig ours = Rig::Make<StillSceneryWorld>();
    const std::vector<btTransform> expected = Play(plain), got = Play(ours);
    ASSERT_EQ(expected.size(), got.size());
    bool moved = false;
    for (size_t i = 0; i < expected.size(); ++i) {
        const btVector3 e = expected[i].getOrigin(), g = got[i].getOrigin();
        // Twelve crates are recorded per step, so index 725 is step 60, crate 5.
        ASSERT_TRUE(e == g && expected[i].getBasis() == got[i].getBasis())
            << "step " << i / 12 << ", crate " << i % 12 << ": expected (" << e.x() << ", " << e.y() << ", "
            << e.z() << "), got (" << g.x() << ", " << g.y() << ", " << g.z() << ")";
        // The lowest crate starts at y = 1, so a centre under 0.9 proves that one fell.
        moved = moved || e.y() < 0.9f;
    }
    EXPECT_TRUE(moved) << "the crates must have fallen onto the rocks for the run to show anything";
}

} // namespace
