#include "world/Loopmove.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace game {

using namespace platform;

void Loopmove::Reflect(Registrar<Loopmove>& r) {
    r.Field<&Loopmove::waypoints>("waypoints")
        .Field<&Loopmove::waypointRadius>("waypointRadius")
        .Field<&Loopmove::loop>("loop")
        .Field<&Loopmove::speed>("speed")
        .Field<&Loopmove::targetwaypoint>("targetwaypoint");
}

void Loopmove::Start() {
    targetwaypoint = 0;
    body_ = GetComponent<Rigidbody>();
    for (size_t i = 0; i < waypoints.size(); ++i) {
        if (!waypoints[i]) {
            LogError(World::PathOf(gameObject()) + ": Loopmove: waypoints[" + std::to_string(i) +
                     "] names no object; the mover stands still");
            broken_ = true;
        }
    }
    if (waypoints.empty()) {
        LogError(World::PathOf(gameObject()) + ": Loopmove: no waypoints; the mover stands still");
        broken_ = true;
    }
}

Transform* Loopmove::Waypoint(int index) const {
    return index >= 0 && index < static_cast<int>(waypoints.size())
               ? waypoints[static_cast<size_t>(index)].get()
               : nullptr;
}

bool Loopmove::MovesWithPhysics() const {
    const Rigidbody* b = body_.get();
    return b && b->isKinematic && b->isActiveAndEnabled();
}

void Loopmove::Update() {
    if (!MovesWithPhysics()) {
        Advance();
    }
}

void Loopmove::FixedUpdate() {
    if (MovesWithPhysics()) {
        Advance();
    }
}

void Loopmove::Advance() {
    const int count = static_cast<int>(waypoints.size());
    if (count == 0 || broken_) {
        return;
    }
    if (targetwaypoint < 0 || targetwaypoint >= count) {
        targetwaypoint = 0; // set out of range from outside (the driver, a data override)
    }
    Transform* target = Waypoint(targetwaypoint);
    if (!target) {
        return;
    }
    const Vec3 position = transform().position();
    if (Vec3::Distance(position, target->position()) <= waypointRadius) {
        if (++targetwaypoint >= count) {
            targetwaypoint = 0;
            if (!loop) {
                SetEnabled(false);
            }
        }
        target = Waypoint(targetwaypoint);
        if (!target) {
            return;
        }
    }
    const Vec3 goal = target->position();
    const Vec3 toGoal = goal - position;
    const float distance = toGoal.Magnitude();
    const float step = speed * Time::deltaTime();
    if (distance <= step || distance == 0) {
        MoveTo(goal);
    } else {
        MoveTo(position + toGoal * (step / distance));
    }
}

void Loopmove::MoveTo(Vec3 position) {
    const Vec3 from = transform().position();
    transform().SetPosition(position);
    if (MovesWithPhysics()) {
        body_->MovePosition(position);
        Carry((position - from) / std::max(Time::deltaTime(), 1e-6f));
    }
}

void Loopmove::Carry(Vec3 deckVelocity) {
    // Friction alone loses the race against a ship's own drag, so a deck that moves sideways
    // would slide out from under its ship and slew it round: what rests on it keeps its pace.
    // Up and down the contact and the ship's weight do the work, so that it floats off.
    for (const Ref<GameObject>& c : carried_) {
        Rigidbody* body = c ? c->GetComponent<Rigidbody>() : nullptr;
        if (body && !body->isKinematic) {
            const Vec3 v = body->velocity();
            body->SetVelocity({deckVelocity.x, v.y, deckVelocity.z});
        }
    }
}

void Loopmove::OnCollisionStay(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Player")) {
        return;
    }
    Transform* rig = transform().parent();
    if (other->transform().parent() != rig) {
        other->transform().SetParent(rig, true);
    }
    if (std::none_of(carried_.begin(), carried_.end(),
                     [&](const Ref<GameObject>& c) { return c.get() == other; })) {
        carried_.push_back(other);
    }
}

void Loopmove::OnCollisionExit(const Collision& collision) {
    if (GameObject* other = collision.gameObject; other && other->CompareTag("Player")) {
        Release(*other);
    }
}

void Loopmove::OnDisable() {
    // Switched off, it hears no more contacts: let go now rather than hold a body for ever.
    std::vector<Ref<GameObject>> carried;
    carried.swap(carried_);
    for (const Ref<GameObject>& c : carried) {
        if (GameObject* o = c.get()) {
            Release(*o);
        }
    }
}

void Loopmove::Release(GameObject& carried) {
    carried_.erase(std::remove_if(carried_.begin(), carried_.end(),
                                  [&](const Ref<GameObject>& c) { return !c || c.get() == &carried; }),
                   carried_.end());
    // Only from under this rig: something else may have taken the body over meanwhile.
    if (carried.transform().parent() == transform().parent()) {
        carried.transform().SetParent(nullptr, true);
    }
}

} // namespace game
