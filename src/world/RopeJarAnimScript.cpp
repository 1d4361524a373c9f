/*
 * Keeps its own object in motion by chaining tweens: each leg names the method to call when it
 * completes, and that method starts the next leg. Start chooses between swinging and bobbing once,
 * so a later change of ismoveto has no effect, while the angles, positions and times are read
 * again for each leg.
 */
#include "world/RopeJarAnimScript.h"

#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void RopeJarAnimScript::Reflect(Registrar<RopeJarAnimScript>& r) {
    r.Field<&RopeJarAnimScript::axis>("axis")
        .Field<&RopeJarAnimScript::Rotatevalue>("Rotatevalue")
        .Field<&RopeJarAnimScript::time>("time")
        .Field<&RopeJarAnimScript::moveaxis>("moveaxis")
        .Field<&RopeJarAnimScript::ismoveto>("ismoveto")
        .Field<&RopeJarAnimScript::movefrom>("movefrom")
        .Field<&RopeJarAnimScript::moveto>("moveto")
        .Field<&RopeJarAnimScript::movetime>("movetime")
        .Method<&RopeJarAnimScript::onComp1>("onComp1")
        .Method<&RopeJarAnimScript::onComp2>("onComp2")
        .Method<&RopeJarAnimScript::onComp3>("onComp3")
        .Method<&RopeJarAnimScript::onComp4>("onComp4");
}

void RopeJarAnimScript::Start() {
    if (ismoveto) {
        Bob(movefrom, "onComp3");
    } else {
        // With Rotatevalue 15 the swing goes to -15, then 15, then -15 and so on; after the first
        // leg each one covers 30 degrees.
        Swing(-Rotatevalue, "onComp1");
    }
}

void RopeJarAnimScript::onComp1() {
    Swing(Rotatevalue, "onComp2");
}
void RopeJarAnimScript::onComp2() {
    Swing(-Rotatevalue, "onComp1");
}
void RopeJarAnimScript::onComp3() {
    Bob(movefrom, "onComp4");
}
void RopeJarAnimScript::onComp4() {
    Bob(moveto, "onComp3");
}

void RopeJarAnimScript::Swing(float degrees, const char* then) {
    // With no usable axis no tween starts, so nothing calls the next method and the motion ends
    // there.
    if (const uint8_t a = setpiece::AxisNamed(*this, axis, "axis")) {
        Tween::RotateAxes(gameObject(), a, setpiece::OnAxis(a, degrees), time)
            .setEase(Ease::EaseInOutQuad)
            .setOnComplete(then);
    }
}

void RopeJarAnimScript::Bob(float to, const char* then) {
    if (const uint8_t a = setpiece::AxisNamed(*this, moveaxis, "moveaxis")) {
        Tween::MoveAxes(gameObject(), a, setpiece::OnAxis(a, to), movetime)
            .setEase(Ease::EaseInOutQuad)
            .setOnComplete(then);
    }
}

} // namespace game
