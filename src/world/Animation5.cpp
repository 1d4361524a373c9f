/*
 * On a front-wheel entry, walks a local table of four slides and starts a delayed two-axis tween
 * for each platform that is present.
 */
#include "world/Animation5.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation5::Reflect(Registrar<Animation5>& r) {
    r.Field<&Animation5::platform2>("platform2")
        .Field<&Animation5::platform3>("platform3")
        .Field<&Animation5::platform4>("platform4")
        .Field<&Animation5::platform5>("platform5");
}

void Animation5::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    struct Slide {
        // Points at the member instead of copying it; the table does not outlive the call, so the
        // pointer stays valid.
        const Ref<GameObject>* platform;
        const char* field;
        float x, y, seconds, delay;
    };
    const Slide slides[] = {
        {&platform2, "platform2", 140, 52.40697f, 1, 0.5f},
        {&platform3, "platform3", 146, 52.13207f, 2, 1.2f},
        {&platform4, "platform4", 152, 51.85661f, 2, 1.5f},
        {&platform5, "platform5", 158, 51.57875f, 2, 2},
    };
    for (const Slide& s : slides) {
        if (GameObject* o = setpiece::Need(*this, *s.platform, s.field)) {
            // The mask limits the tween to x and y, so the 0 for z is only a filler. Delay plus
            // duration gives the arrival: platform2 at 0.5 + 1 = 1.5 s, platform5 at 2 + 2 = 4 s.
            Tween::MoveAxes(*o, kAxisX | kAxisY, {s.x, s.y, 0}, s.seconds).setDelay(s.delay);
        }
    }
}

} // namespace game
