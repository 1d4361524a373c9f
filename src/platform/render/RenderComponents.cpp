#include "platform/render/RenderComponents.h"

#include "platform/reflect/TypeRegistry.h"

namespace platform {

void RegisterRenderComponents() {
    TypeRegistry& r = TypeRegistry::Global();
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<SceneRenderSettings>("RenderSettings");
}

} // namespace platform
