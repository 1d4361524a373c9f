#include "cameras/SimpleFollowCamera.h"

#include <cmath>

namespace game {

using namespace platform;

void SimpleFollowCamera::Reflect(Registrar<SimpleFollowCamera>& r) {
    r.Field<&SimpleFollowCamera::target>("target")
        .Field<&SimpleFollowCamera::targetTag>("targetTag")
        .Field<&SimpleFollowCamera::anchorName>("anchorName")
        .Field<&SimpleFollowCamera::followSharpness>("followSharpness")
        .Field<&SimpleFollowCamera::lookHeight>("lookHeight");
}

void SimpleFollowCamera::LateUpdate() {
    GameObject* followed = target.get();
    if (!followed && !targetTag.empty()) {
        followed = GameObject::FindWithTag(targetTag);
        target = followed;
    }
    if (!followed) {
        return;
    }
    Transform& t = followed->transform();
    Transform* anchor = t.Find(anchorName);
    Vec3 goal = anchor ? anchor->position() : t.TransformPoint({0, 6, -16});
    // Frame-rate independent easing; a jump larger than a frame's catch-up is taken gradually.
    float blend = 1 - std::exp(-followSharpness * Time::deltaTime());
    transform().SetPosition(Vec3::Lerp(transform().position(), goal, blend));
    transform().LookAt(t.position() + Vec3{0, lookHeight, 0});
}

} // namespace game
