// Shared pieces of the frame benchmarks: a bare Bullet world holding copies of a scene's moving
// bodies, and a ratio of two costs timed in one run.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace platform {
class World;
}

namespace bench {

// The moving (non-kinematic, enabled) bodies of a world with their solid colliders, copied
// into a btDiscreteDynamicsWorld of their own: what a step of theirs costs Bullet alone.
class BareBulletWorld {
public:
    explicit BareBulletWorld(platform::World& world);
    ~BareBulletWorld();
    void Step(float dt);
    int bodies() const { return static_cast<int>(bodies_.size()); }

private:
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::shared_ptr<void>> keep_; // shape data the shapes point into
};

// Times `a` and `b` in alternating blocks of `block` calls and reports a_us, b_us and
// a_over_b, so that the ratio does not depend on how the machine's speed drifts.
void TimeRatio(benchmark::State& state, const std::function<void()>& a, const std::function<void()>& b,
               const char* aName, const char* bName, int block = 20);

} // namespace bench
