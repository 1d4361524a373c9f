// A group that the vehicle's first wheel rotates into place, handing its parent body over to
// physics, and that locks again when the end marker "Flashend" reaches this volume: the body
// turns kinematic, the volume switches off for good, the inner circle ("Circle/circleround"
// under Group1) leaves the group where it stands and turns on its own, and Group2 goes.
// The volume must be free-standing (not on a body) to hear the vehicle's wheel parts.
#pragma once

#include <string>

#include "platform/Behaviours.h"

namespace platform {
class Rigidbody;
}

namespace game {

class Grouprotater : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    ObjectRef Rotateobject;
    ObjectRef Rotaterparent; // carries the Rigidbody that is kinematic while armed
    std::string Axis;
    float Timetofinish = 0;
    float Rotvalue = 0;
    ObjectRef Group1;
    ObjectRef Group2;
    ObjectRef Diablecollidergrp;
    ObjectRef childcircle; // found under Group1 on the first frame

    static void Reflect(platform::Registrar<Grouprotater>& r);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void RotateIntoPlace(platform::Rigidbody& parentBody);
    void Lock();
};

} // namespace game
