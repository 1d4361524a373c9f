/*
 * A null registeredWith_ means no world calls this listener: leaving does nothing and gravity
 * falls back to the default.
 */
#include "platform/physics/PhysicsStepListener.h"

#include "platform/physics/internal/PhysicsWorld.h"

namespace platform {

void PhysicsStepListener::LeavePhysicsSteps() {
    if (registeredWith_) {
        registeredWith_->RemoveListener(this);
    }
}

Vec3 PhysicsStepListener::StepGravity() const {
    return registeredWith_ ? registeredWith_->gravity() : Vec3{0, -9.81f, 0};
}

} // namespace platform
