/*
 * Both classes go into the one global TypeRegistry, each under a string equal to its class name.
 */
#include "platform/water/WaterRegistration.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/water/Buoyancy.h"
#include "platform/water/Ocean.h"

namespace platform {

void RegisterWaterComponents() {
    auto& types = TypeRegistry::Global();
    types.Register<Ocean>("Ocean");
    types.Register<Buoyancy>("Buoyancy");
}

} // namespace platform
