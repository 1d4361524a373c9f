/*
 * Adds the renderer's component classes to the global type registry when called.
 * SceneRenderSettings is entered as "RenderSettings", so its class name and its registered name
 * differ.
 */
#include "platform/render/RenderComponents.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/OceanRenderer.h"

namespace platform {

void RegisterRenderComponents() {
    TypeRegistry& r = TypeRegistry::Global();
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<SceneRenderSettings>("RenderSettings");
    r.Register<OceanRenderer>("OceanRenderer");
}

} // namespace platform
