// Runs a lift, ferry or moving platform along scene waypoints at `speed` units a second: it
// heads for `waypoints[targetwaypoint]` and, once within `waypointRadius` of it, for the
// next. After the last it turns to the first again; with `loop` clear it switches itself off
// there (that frame's step towards the first is still taken) and resumes when enabled again.
//
// It runs from the start like any behaviour. A lift that waits for the ship (the lift set
// piece) is switched off by its trigger on that trigger's first frame and on again when a
// wheel reaches it; the scene data may also simply place it disabled.
//
// An object with a kinematic Rigidbody takes these steps in the physics step instead of every
// drawn frame, and moves through the body as well: the physics then sees an even platform
// speed, so what rests on it is lifted and carried by the contact instead of being shoved
// out of an overlap (frames and 0.02 s steps do not line up, so per-frame moves would reach
// the physics as a speed that jumps between steps). While a body tagged "Player" touches it, that body's
// object is kept under the mover's parent (so it follows whatever carries the whole rig),
// and it goes back to the top level when the contact ends or the mover is switched off; while
// it rests there it keeps the deck's pace across the ground, so a lift carries it sideways too.
#pragma once

#include "platform/Behaviours.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

namespace game {

class Loopmove : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Transform>> waypoints;
    float waypointRadius = 1;
    bool loop = false;
    float speed = 2; // world units per second
    int targetwaypoint = 0;

    static void Reflect(platform::Registrar<Loopmove>& r);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionStay(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;

private:
    bool MovesWithPhysics() const;
    void Advance(); // one step of the route, over this frame's or physics step's time
    platform::Transform* Waypoint(int index) const;
    void MoveTo(platform::Vec3 position);
    void Carry(platform::Vec3 deckVelocity);
    void Release(platform::GameObject& carried);

    platform::Ref<platform::Rigidbody> body_;
    std::vector<platform::Ref<platform::GameObject>> carried_;
    bool broken_ = false; // a waypoint was missing at the start: half a route is no route
};

} // namespace game
