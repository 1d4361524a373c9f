// Queries and settings of the running engine's physics, for behaviours. Without a
// PhysicsService on the current engine the queries find nothing and the settings are logged.
#pragma once

#include <cstdint>

#include "platform/math/Vec3.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The nearest collider along the ray within maxDistance whose object's layer is in
    // layerMask; triggers only when asked for.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
};

} // namespace platform
