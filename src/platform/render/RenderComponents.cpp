#include "platform/render/RenderComponents.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/OceanRenderer.h"
#include "platform/water/Ocean.h"

namespace platform {

void RegisterRenderComponents() {
    TypeRegistry& r = TypeRegistry::Global();
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<SceneRenderSettings>("RenderSettings");
    // The ocean's renderer needs its Ocean in the same scene data, wherever water registers.
    r.Register<Ocean>("Ocean");
    r.Register<OceanRenderer>("OceanRenderer");
}

} // namespace platform
