// Registers the physics component classes (Rigidbody and the colliders) by name, for data files.
// Safe to call more than once.
#pragma once

namespace platform {

void RegisterPhysicsComponents();

} // namespace platform
