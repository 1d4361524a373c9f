/*
 * Places a camera in LateUpdate, after the frame's updates have moved the target. It either eases
 * towards an anchor on the target and looks at it, or rides straight above with no easing.
 */
#include "cameras/SimpleFollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"

namespace game {

using namespace platform;

void SimpleFollowCamera::Reflect(Registrar<SimpleFollowCamera>& r) {
    r.Field<&SimpleFollowCamera::target>("target")
        .Field<&SimpleFollowCamera::targetTag>("targetTag")
        .Field<&SimpleFollowCamera::anchorName>("anchorName")
        .Field<&SimpleFollowCamera::followSharpness>("followSharpness")
        .Field<&SimpleFollowCamera::lookHeight>("lookHeight")
        .Field<&SimpleFollowCamera::overhead>("overhead")
        .Field<&SimpleFollowCamera::overheadHeight>("overheadHeight")
        .Field<&SimpleFollowCamera::turnWithHeading>("turnWithHeading")
        .Field<&SimpleFollowCamera::overheadRadius>("overheadRadius");
}

void SimpleFollowCamera::LateUpdate() {
    GameObject* followed = target.get();
    // The tag is searched only while no target is held, so one that appears later is picked up
    // then.
    if (!followed && !targetTag.empty()) {
        followed = GameObject::FindWithTag(targetTag);
        target = followed;
    }
    if (!followed) {
        return;
    }
    Transform& t = followed->transform();
    if (overhead) {
        RideOverhead(t);
        return;
    }
    Transform* anchor = t.Find(anchorName);
    // Without the anchor, the goal is a point above and behind in the target's own space, so it
    // turns with the target.
    Vec3 goal = anchor ? anchor->position() : t.TransformPoint({0, 6, -16});
    // Frame-rate independent easing; a jump larger than a frame's catch-up is taken gradually.
    float blend = 1 - std::exp(-followSharpness * Time::deltaTime());
    // At followSharpness 5, a 0.1 s frame closes 1 - e^-0.5, about 39%, of the gap.
    transform().SetPosition(Vec3::Lerp(transform().position(), goal, blend));
    transform().LookAt(t.position() + Vec3{0, lookHeight, 0});
}

void SimpleFollowCamera::RideOverhead(Transform& followed) {
    const Vec3 p = followed.position();
    float heading = 0;
    if (turnWithHeading) {
        // From the bow's direction over the water, so heel and pitch do not turn the picture.
        const Vec3 bow = followed.forward();
        // A vertical bow has no heading, so 0 stands; otherwise +z gives 0 and +x gives 90
        // degrees.
        if (bow.x != 0 || bow.z != 0) {
            heading = std::atan2(bow.x, bow.z) * Mathf::Rad2Deg;
        }
    }
    transform().SetPositionAndRotation({p.x, overheadHeight, p.z}, Quat::Euler(90, heading, 0));
    if (overheadRadius > 0) {
        if (Camera* camera = GetComponent<Camera>(); camera && camera->orthographic) {
            // The size is half the view's height, so a narrow view needs more: radius 50 at aspect
            // 0.5 gives 100.
            camera->orthographicSize = overheadRadius / std::min(1.0f, camera->aspect());
        }
    }
}

} // namespace game
