/*
 * Ties a collider's life to the physics world through record_, which is null while the world does
 * not hold it. Enabling adds it; disabling or destruction removes it if a record exists.
 */
#include "platform/physics/Collider.h"

#include "platform/log/Log.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/internal/PhysicsWorld.h"

namespace platform {

Collider::~Collider() {
    if (record_) {
        record_->world->RemoveCollider(*this, false);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // A body marked dead counts as none, so its component pointer is not handed out.
    if (!record_ || !record_->body || record_->body->dead) {
        return nullptr;
    }
    return record_->body->component;
}

void Collider::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) {
        s->world_->AddCollider(*this);
    } else {
        // One flag serves all colliders, so the warning is logged once per run.
        static bool warned = false;
        if (!warned) {
            warned = true;
            LogWarning("a Collider was enabled on an engine without a PhysicsService; it is not simulated");
        }
    }
}

void Collider::OnDisable() {
    if (record_) {
        record_->world->RemoveCollider(*this);
    }
}

} // namespace platform
