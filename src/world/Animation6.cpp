/*
 * On a front-wheel entry, turns the first planks and schedules three methods by name, which handle
 * the two platform pairs and the second planks. The steps share no progress state; only their
 * delays and durations line them up. The first platforms arrive at 1 + 1 = 2 s, and the second
 * planks finish at 1 + 2 = 3 s.
 */
#include "world/Animation6.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Animation6::Reflect(Registrar<Animation6>& r) {
    // The three method names registered here are the strings that OnTriggerEnter passes to Invoke,
    // so a rename has to change both places.
    r.Field<&Animation6::rotateplanks>("rotateplanks")
        .Field<&Animation6::platform1_1>("platform1_1")
        .Field<&Animation6::platform1_2>("platform1_2")
        .Field<&Animation6::rotateplanks2>("rotateplanks2")
        .Field<&Animation6::platform2_1>("platform2_1")
        .Field<&Animation6::platform2_2>("platform2_2")
        .Method<&Animation6::RotatePlanks>("RotatePlanks")
        .Method<&Animation6::RotatePlanks2Rotate>("RotatePlanks2Rotate")
        .Method<&Animation6::RotatePlanks2Move>("RotatePlanks2Move");
}

void Animation6::OnTriggerEnter(Collider& other) {
    if (!setpiece::IsFrontWheelTag(other)) {
        return;
    }
    if (GameObject* planks = setpiece::Need(*this, rotateplanks, "rotateplanks")) {
        // Takes 1.5 s, so these planks are still turning for half a second after the delayed steps
        // begin.
        Tween::RotateAxes(*planks, kAxisZ, {0, 0, 120}, 1.5f);
    }
    Invoke("RotatePlanks", 1);
    Invoke("RotatePlanks2Rotate", 1);
    Invoke("RotatePlanks2Move", 1);
}

// Despite its name, this moves the first pair of platforms. Their targets share x and y and differ
// only in z, which leaves them side by side.
void Animation6::RotatePlanks() {
    if (GameObject* o = setpiece::Need(*this, platform1_1, "platform1_1")) {
        Tween::Move(*o, {-74.77985f, 93.3774f, -4.252806f}, 1);
    }
    if (GameObject* o = setpiece::Need(*this, platform1_2, "platform1_2")) {
        Tween::Move(*o, {-74.77985f, 93.3774f, -5.790123f}, 1);
    }
}

void Animation6::RotatePlanks2Rotate() {
    if (GameObject* planks = setpiece::Need(*this, rotateplanks2, "rotateplanks2")) {
        Tween::RotateAxes(*planks, kAxisZ, {0, 0, 120}, 2);
    }
}

// Starts together with RotatePlanks2Rotate but lasts 1 s against its 2 s, so the platforms are in
// place while the planks are still turning.
void Animation6::RotatePlanks2Move() {
    if (GameObject* o = setpiece::Need(*this, platform2_1, "platform2_1")) {
        Tween::Move(*o, {-65, 95, -4.252806f}, 1);
    }
    if (GameObject* o = setpiece::Need(*this, platform2_2, "platform2_2")) {
        Tween::Move(*o, {-65, 95, -5.790123f}, 1);
    }
}

} // namespace game
