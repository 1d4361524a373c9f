// Decides which broadphase pairs Bullet looks at: the kind masks (free trigger volumes meet
// bodies and sensors, sensors meet bodies and free trigger volumes, neither meets static scenery
// or its own kind, static scenery never meets static scenery), the layer collision matrix, and
// a sensor never overlapping its own body.
#pragma once

#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace platform::physics_internal {

// Collision filter groups, one bit per kind of object. A trigger is free-standing when no body
// owns it, a sensor when it rides on a body.
enum : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupTrigger = 8,
    kGroupSensor = 16,
};
inline constexpr int kMaskDynamic =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger | kGroupSensor;
inline constexpr int kMaskStatic = kGroupDynamic;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupSensor;
inline constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupSensor;
inline constexpr int kMaskSensor = kGroupDynamic | kGroupKinematic | kGroupTrigger;

struct LayerMatrix {
    uint32_t collides[32]; // bit b of collides[a]: layers a and b meet
    LayerMatrix() {
        for (auto& row : collides) {
            row = 0xFFFFFFFFu;
        }
    }
    bool Collide(int a, int b) const { return (collides[a] >> b) & 1u; }
};

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const LayerMatrix& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const LayerMatrix& layers_;
};

} // namespace platform::physics_internal
