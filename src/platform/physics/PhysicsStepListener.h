// Engine components that add forces every physics step (buoyancy, wind) are step listeners of
// the PhysicsService. They are called inside the step, after game code's placements were
// pushed into the simulation and before it advances, so they see the placement the step
// starts from; forces they give through a Rigidbody act in that same step.
// A listener leaves the service when destroyed, and the service forgets its listeners when it
// goes, so either may go first.
#pragma once

#include "platform/math/Vec3.h"

namespace platform {

namespace physics_internal {
class PhysicsWorld;
}

class PhysicsStepListener {
public:
    virtual void BeforePhysicsStep(float dt) = 0;

protected:
    PhysicsStepListener() = default;
    PhysicsStepListener(const PhysicsStepListener&) = delete;
    PhysicsStepListener& operator=(const PhysicsStepListener&) = delete;
    ~PhysicsStepListener() { LeavePhysicsSteps(); }
    // Stops the calls, from whichever service they came from.
    void LeavePhysicsSteps();
    // Gravity of the service calling, without a lookup; the default gravity when not registered.
    Vec3 StepGravity() const;

private:
    friend class physics_internal::PhysicsWorld;
    physics_internal::PhysicsWorld* registeredWith_ = nullptr;
};

} // namespace platform
