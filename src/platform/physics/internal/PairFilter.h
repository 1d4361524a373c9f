// Decides which broadphase pairs Bullet looks at: the kind masks (triggers never meet triggers
// or static scenery, static scenery never meets static scenery), the layer collision matrix,
// and a trigger riding on a body never overlapping its own body.
#pragma once

#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace platform::physics_internal {

// Collision filter groups, one bit per kind of object.
enum : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupTrigger = 8,
};
inline constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger;
inline constexpr int kMaskStatic = kGroupDynamic;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;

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
