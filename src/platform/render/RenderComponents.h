// Everything of the renderer that scenes and game code use, in one include, and the one
// registration call for its component classes (no static initialisers):
//
//   RegisterRenderComponents();   // MeshRenderer, Camera, Light, ParticleSystem, RenderSettings, OceanRenderer
//   RegisterPrimitiveMeshes();    // "Box", "Sphere", … (Primitives.h)
//   LoadMaterials(engine.content()); // content/materials.json (Material.h)
//
// Meshes and materials must be registered before scenes that name them are loaded.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"

namespace platform {

void RegisterRenderComponents();

} // namespace platform
