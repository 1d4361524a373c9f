// Procedural meshes and the library of named meshes.
//
// Every primitive is centred on the origin with y up and fits a unit box unless sized:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 1, axis y
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5
//   Capsule   diameter 0.5, height 1 (hemispheres included), axis y
//   Plane     1 x 1 in x and z, facing up (+y), subdivided; the only open one
//   Torus     outer diameter 1, tube diameter 0.3, lying in the x-z plane
//   Star      5 points, outer diameter 1, in the x-y plane (a point up), 0.2 thick along z
//   Coin      diameter 1, 0.12 thick along z, a raised rim around recessed faces
// Closed meshes are watertight (after welding equal positions) with outward normals.
//
// RegisterPrimitiveMeshes() puts them into AssetRegistry<Mesh>::Global() under the names
// above. Meshes made in code (ship hulls, …) go in with MeshLibrary::Register.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vec2.h"
#include "platform/render/Mesh.h"

namespace platform {

namespace Primitives {
Mesh Box(Vec3 size = Vec3::One());
Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
Mesh Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
Mesh Capsule(float radius = 0.25f, float height = 1.0f, int segments = 24, int rings = 16);
Mesh Plane(float width = 1.0f, float depth = 1.0f, int subdivisionsX = 10, int subdivisionsZ = 10);
Mesh Torus(float majorRadius = 0.35f, float minorRadius = 0.15f, int segments = 32, int sides = 12);
Mesh Star(float outerRadius = 0.5f, float innerRadius = 0.2f, float thickness = 0.2f, int points = 5);
Mesh Coin(float radius = 0.5f, float thickness = 0.12f, int segments = 32);

// A solid of revolution: `profile` points are (distance from the axis, height along it),
// running from the bottom (-height) end outward, along the outside, to the top; points at
// distance 0 close the ends. Each profile segment gets flat (hard-edged) normals across the
// profile and smooth ones around the axis. `axisZ` turns around z instead of y.
Mesh Lathe(const std::vector<Vec2>& profile, int segments, bool axisZ = false);
} // namespace Primitives

class MeshLibrary {
public:
    // Names the mesh, fills in its bounds, and registers it (replacing one of the same name).
    // An invalid mesh (see Mesh::Validate) is logged and not registered: nullptr.
    static std::shared_ptr<Mesh> Register(const std::string& name, Mesh mesh);
    static std::shared_ptr<Mesh> Register(const std::string& name, std::shared_ptr<Mesh> mesh);
    static std::shared_ptr<Mesh> Find(const std::string& name);
    static std::vector<std::string> PrimitiveNames();
};

// Registers "Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Torus", "Star", "Coin".
void RegisterPrimitiveMeshes();

} // namespace platform
