/*
 * Ties five physics classes to fixed strings in the global type registry. Data refers to the
 * strings, so renaming one breaks existing data, and a new component class needs its own line.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void RegisterPhysicsComponents() {
    auto& types = TypeRegistry::Global();
    types.Register<Rigidbody>("Rigidbody");
    types.Register<BoxCollider>("BoxCollider");
    types.Register<SphereCollider>("SphereCollider");
    types.Register<CapsuleCollider>("CapsuleCollider");
    types.Register<MeshCollider>("MeshCollider");
}

} // namespace platform
