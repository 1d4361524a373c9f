/*
 * Looks up three objects at start, hides two of them, and reverses the visibility of all three on
 * a front-wheel entry.
 */
#include "world/Animation8_1.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation8_1::Reflect(Registrar<Animation8_1>& r) {
    r.Field<&Animation8_1::circleround>("circleround")
        .Field<&Animation8_1::pinkcurve>("pinkcurve")
        .Field<&Animation8_1::circleround2>("circleround2");
}

void Animation8_1::Start() {
    circleround = setpiece::FindNamed(*this, "circleround");
    // The scene object's name differs from the field's, so this string must follow the scene and
    // not the member.
    pinkcurve = setpiece::FindNamed(*this, "PinkCurve1_2");
    circleround2 = setpiece::FindNamed(*this, "circleround2");
    // circleround is left out because it stays visible until the trigger. Each pointer is tested
    // on its own, so one missing object does not affect the rest.
    for (GameObject* hidden : {pinkcurve.get(), circleround2.get()}) {
        if (hidden) {
            hidden->SetActive(false);
        }
    }
}

void Animation8_1::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    if (circleround) {
        circleround->SetActive(false);
    }
    for (GameObject* shown : {circleround2.get(), pinkcurve.get()}) {
        if (shown) {
            shown->SetActive(true);
        }
    }
}

} // namespace game
