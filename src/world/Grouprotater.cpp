/*
 * Moves a group through two stages, both driven by colliders entering its trigger. The parent
 * body's isKinematic doubles as the state: while it is true a wheel may start the rotation, which
 * clears it, and the end marker sets it again in Lock. Lock also disables this object's own
 * colliders, so that being kinematic again does not rearm the wheel stage. Start has to find
 * childcircle before Lock uses it.
 */
#include "world/Grouprotater.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Grouprotater::Reflect(Registrar<Grouprotater>& r) {
    r.Field<&Grouprotater::Rotateobject>("Rotateobject")
        .Field<&Grouprotater::Rotaterparent>("Rotaterparent")
        .Field<&Grouprotater::Axis>("Axis")
        .Field<&Grouprotater::Timetofinish>("Timetofinish")
        .Field<&Grouprotater::Rotvalue>("Rotvalue")
        .Field<&Grouprotater::Group1>("Group1")
        .Field<&Grouprotater::Group2>("Group2")
        .Field<&Grouprotater::Diablecollidergrp>("Diablecollidergrp")
        .Field<&Grouprotater::childcircle>("childcircle");
}

void Grouprotater::Start() {
    GameObject* group = setpiece::Need(*this, Group1, "Group1");
    Transform* circle = group ? group->transform().Find("Circle/circleround") : nullptr;
    // The missing child is reported only when the group itself exists, since without Group1 there
    // was nothing to search.
    if (group && !circle) {
        LogWarning("Grouprotater on " + gameObject().name() + ": Group1 has no child Circle/circleround");
    }
    // Overwrites whatever the scene data held, with null if the path is not found.
    childcircle = circle ? &circle->gameObject() : nullptr;
}

void Grouprotater::OnTriggerEnter(Collider& other) {
    GameObject* parent = Rotaterparent.get();
    Rigidbody* body = parent ? parent->GetComponent<Rigidbody>() : nullptr;
    // Making the body non-kinematic below disarms this for good.
    if (body && body->isKinematic && setpiece::IsWheelByName(other)) {
        RotateIntoPlace(*body);
    }
    if (setpiece::IsNamed(other, "Flashend")) {
        Lock();
    }
}

void Grouprotater::RotateIntoPlace(Rigidbody& parentBody) {
    GameObject* target = setpiece::Need(*this, Rotateobject, "Rotateobject");
    const uint8_t axis = setpiece::AxisNamed(*this, Axis, "Axis");
    if (target && axis) {
        Tween::RotateAxes(*target, axis, setpiece::OnAxis(axis, Rotvalue), Timetofinish)
            .setEase(Ease::EaseInExpo);
    }
    // Done even when the tween was skipped for want of a target or axis, so the wheel stage is
    // used up either way.
    parentBody.isKinematic = false;
    if (GameObject* group = setpiece::Need(*this, Diablecollidergrp, "Diablecollidergrp")) {
        for (Collider* c : group->GetComponents<Collider>()) {
            c->SetEnabled(false);
        }
    }
}

void Grouprotater::Lock() {
    if (GameObject* parent = setpiece::Need(*this, Rotaterparent, "Rotaterparent")) {
        if (auto* body = parent->GetComponent<Rigidbody>()) {
            body->isKinematic = true;
        }
    }
    for (Collider* c : gameObject().GetComponents<Collider>()) {
        c->SetEnabled(false);
    }
    if (GameObject* circle = setpiece::Need(*this, childcircle, "childcircle")) {
        // Detached first, so that the turn below is the circle's own and no longer follows the
        // group.
        circle->transform().SetParent(nullptr, true);
        Tween::RotateAxes(*circle, kAxisX, {330, 0, 0}, 1, true).setEase(Ease::EaseInExpo);
    }
    if (GameObject* group = setpiece::Need(*this, Group2, "Group2")) {
        group->SetActive(false);
    }
}

} // namespace game
