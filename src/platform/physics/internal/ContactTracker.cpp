/*
 * Copies Bullet's manifolds into lists of pairs, then compares these with the lists of the step
 * before to tell which pairs are new, kept or gone. Collect has to run before Deliver: it fills
 * the current lists, which Deliver reads and then swaps into the last ones. Both kinds of list are
 * ordered by handle keys, and this order is what lets Deliver match them in a single pass. The
 * pairs hold raw record pointers, so Forget must run before a record is freed, and each delivery
 * tests the records again because a hook may have removed a component.
 */
#include "platform/physics/internal/ContactTracker.h"

#include <algorithm>

#include "platform/physics/Collision.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/scene/GameObject.h"

namespace platform::physics_internal {
namespace {

// Resting contacts hover around zero distance; a little slack keeps them from flickering
// between Exit and Enter.
constexpr float kContactOffset = 0.01f;

// Reads the flag of the record, which changes only when the structure is synced, and not the
// component's own isTrigger. The kind is tested first because the cast holds only for colliders; a
// body is never a trigger.
bool IsTrigger(const SimObject* o) {
    return o->kind == SimObject::Kind::Collider && static_cast<const ColliderRecord*>(o)->trigger;
}

// Accepts null and answers false, so the collider pointers that Forget clears can be passed
// straight in. A record also needs its component, as the callers reach the game object through it.
bool Alive(const SimObject* o) {
    if (!o || o->dead) {
        return false;
    }
    return o->kind == SimObject::Kind::Body ? static_cast<const BodyRecord*>(o)->component != nullptr
                                            : static_cast<const ColliderRecord*>(o)->component != nullptr;
}

// The collider of a side that a contact point names: a body's compound child by index.
ColliderRecord* ChildCollider(SimObject* side, int index) {
    if (side->kind == SimObject::Kind::Collider) {
        return static_cast<ColliderRecord*>(side);
    }
    auto* body = static_cast<BodyRecord*>(side);
    // RebuildBody adds the shapes to the compound in the order of `children`, so Bullet's child
    // index is an index into this list too. An index outside the list falls back to the first
    // child.
    if (index >= 0 && index < static_cast<int>(body->children.size())) {
        return body->children[index];
    }
    return body->children.empty() ? nullptr : body->children.front();
}

// The collider to report for a side: the one that touched if it is still there, else any
// collider the side still has.
ColliderRecord* LiveCollider(ColliderRecord* preferred, SimObject* side) {
    if (Alive(preferred)) {
        return preferred;
    }
    if (side->kind == SimObject::Kind::Collider) {
        return Alive(side) ? static_cast<ColliderRecord*>(side) : nullptr;
    }
    // Only solid children are tried, not the triggers that ride on the body. Null comes back when
    // none is left, and callers have to handle that.
    for (ColliderRecord* c : static_cast<BodyRecord*>(side)->children) {
        if (Alive(c)) {
            return c;
        }
    }
    return nullptr;
}

// Gives null for a dead record; CallHooks skips null objects, so callers can pass the result on
// untested.
GameObject* ObjectOf(const SimObject* o) {
    if (!Alive(o)) {
        return nullptr;
    }
    if (o->kind == SimObject::Kind::Body) {
        return &static_cast<const BodyRecord*>(o)->component->gameObject();
    }
    return &static_cast<const ColliderRecord*>(o)->component->gameObject();
}

// Null for a collider without a body, which is how a hook sees that it touched scenery.
Rigidbody* RigidbodyOf(const SimObject* o) {
    return o->kind == SimObject::Kind::Body && Alive(o) ? static_cast<const BodyRecord*>(o)->component
                                                        : nullptr;
}

// The velocity PushPlacements noted before the simulation ran. After the step the solver has
// already changed it, and hooks would see the rebound instead of the approach. Anything without a
// body counts as at rest.
Vec3 StartVelocity(const SimObject* o) {
    return o->kind == SimObject::Kind::Body ? static_cast<const BodyRecord*>(o)->startVelocity : Vec3::Zero();
}

Collider* ComponentOf(ColliderRecord* c) {
    return Alive(c) ? c->component : nullptr;
}

// Calls `fn` on every enabled component of the objects, each object once. Hooks may remove
// components or objects: the lists are copied first, and memory stays until the frame's end.
template <class Fn> void CallHooks(GameObject* first, GameObject* second, Fn&& fn) {
    std::vector<Component*> targets;
    // A collider on the body's own object gives the same object twice; the second is then replaced
    // by null so that its components are not called again.
    for (GameObject* o : {first, second == first ? nullptr : second}) {
        if (o) {
            for (const auto& c : o->Components()) {
                targets.push_back(c.get());
            }
        }
    }
    for (Component* c : targets) {
        // Asked just before each call and not while collecting, so a component that an earlier
        // hook disabled is left out.
        if (c->isActiveAndEnabled()) {
            fn(*c);
        }
    }
}

} // namespace

// No Exit is sent for the pairs dropped here, and those still touching at the next Collect arrive
// as Enter again.
void ContactTracker::Clear() {
    collisions_.clear();
    lastCollisions_.clear();
    triggers_.clear();
    lastTriggers_.clear();
}

// Refills the current lists from the dispatcher and leaves the last ones alone, as Deliver still
// needs them for the comparison.
void ContactTracker::Collect(btDispatcher& dispatcher) {
    collisions_.clear();
    triggers_.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two bounds overlap, even when the shapes do not touch.
        if (m->getNumContacts() == 0) {
            continue;
        }
        auto* o0 = static_cast<SimObject*>(m->getBody0()->getUserPointer());
        auto* o1 = static_cast<SimObject*>(m->getBody1()->getUserPointer());
        if (!Alive(o0) || !Alive(o1)) {
            continue;
        }
        if (IsTrigger(o0) || IsTrigger(o1)) {
            AddTrigger(*m, o0, o1);
        } else {
            AddCollision(*m, o0, o1);
        }
    }
    // A compound body meets another object through one manifold per child: one pair each.
    std::stable_sort(collisions_.begin(), collisions_.end());
    // Sorting puts equal pairs side by side, so comparing with the last merged entry is enough.
    // The sort is stable: the first manifold's entry survives with its colliderA and colliderB,
    // and the others only add their points. Three hull parts resting on one ground collider give
    // three entries and end as one.
    std::vector<CollisionPair> merged;
    for (auto& p : collisions_) {
        if (!merged.empty() && merged.back().keyA == p.keyA && merged.back().keyB == p.keyB) {
            auto& into = merged.back().points;
            into.insert(into.end(), p.points.begin(), p.points.end());
        } else {
            merged.push_back(std::move(p));
        }
    }
    collisions_ = std::move(merged);
    std::stable_sort(triggers_.begin(), triggers_.end());
    // Keeps the first of equal neighbours, so a visitor that overlaps with several children is
    // reported once, with the collider found first.
    triggers_.erase(std::unique(triggers_.begin(), triggers_.end(),
                                [](const TriggerPair& x, const TriggerPair& y) {
                                    return x.keyTrigger == y.keyTrigger && x.keyVisitor == y.keyVisitor;
                                }),
                    triggers_.end());
}

void ContactTracker::AddCollision(const btPersistentManifold& m, SimObject* o0, SimObject* o1) {
    // The side with the smaller key becomes `a`, whichever way round Bullet holds the two, so a
    // pair has the same keys in every step. With o0 at key 9 and o1 at key 4 the sides swap,
    // giving keyA 4 and keyB 9. Without this a lasting contact could show up as an Exit and an
    // Enter.
    const bool swap = o1->handle.Key() < o0->handle.Key();
    CollisionPair p{};
    p.a = swap ? o1 : o0;
    p.b = swap ? o0 : o1;
    p.keyA = p.a->handle.Key();
    p.keyB = p.b->handle.Key();
    for (int j = 0; j < m.getNumContacts(); ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        // Bullet also keeps points that are slightly apart. One at 0.004 still counts as touching,
        // one at 0.02 does not.
        if (pt.getDistance() > kContactOffset) {
            continue;
        }
        // The indices belong to Bullet's body 0 and body 1, so the colliders are looked up in that
        // order and assigned to a and b only afterwards.
        ColliderRecord* c0 = ChildCollider(o0, pt.m_index0);
        ColliderRecord* c1 = ChildCollider(o1, pt.m_index1);
        Point q;
        // Bullet's normal lies on body 1 and points towards body 0.
        q.normalToA = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        q.onA = swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
        q.onB = swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
        q.distance = pt.getDistance();
        q.impulse = pt.getAppliedImpulse();
        q.colliderA = swap ? c1 : c0;
        q.colliderB = swap ? c0 : c1;
        // The first accepted point decides which colliders stand for the whole pair when the hooks
        // are called.
        if (p.points.empty()) {
            p.colliderA = q.colliderA;
            p.colliderB = q.colliderB;
        }
        p.points.push_back(q);
    }
    // A pair without a point near enough is not recorded, so Deliver reports an Exit if it touched
    // in the last step.
    if (!p.points.empty()) {
        collisions_.push_back(std::move(p));
    }
}

// Works out which side is the trigger and which the visitor, then records at most one pair for the
// manifold.
void ContactTracker::AddTrigger(const btPersistentManifold& m, SimObject* o0, SimObject* o1) {
    SimObject* t = IsTrigger(o0) ? o0 : o1;
    SimObject* other = t == o0 ? o1 : o0;
    if (IsTrigger(other)) {
        // Two trigger volumes meet only as a free-standing one and a sensor; the free one is
        // the pair's trigger, the sensor its visitor.
        const bool riding0 = static_cast<ColliderRecord*>(t)->body != nullptr;
        const bool riding1 = static_cast<ColliderRecord*>(other)->body != nullptr;
        // Two sensors, or two free-standing triggers, do not notice each other.
        if (riding0 == riding1) {
            return;
        }
        // `t` was merely the first trigger found. If it rides on a body, the other one is
        // free-standing and takes its place.
        if (riding0) {
            std::swap(t, other);
        }
    } else if (other->kind != SimObject::Kind::Body) {
        // A solid collider without a body does not set off a trigger.
        return;
    }
    auto* trigger = static_cast<ColliderRecord*>(t);
    // A sensor ignores the body it rides on.
    if (trigger->body == other) {
        return;
    }
    for (int j = 0; j < m.getNumContacts(); ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        // Real overlap is required here, without the slack collisions get: a distance of exactly 0
        // does not count. One such point settles it, since trigger pairs carry no points.
        if (pt.getDistance() < 0) {
            // The index must come from the visitor's side of the manifold. If the visitor is a
            // sensor, ChildCollider ignores the index and returns the sensor.
            int index = other == o0 ? pt.m_index0 : pt.m_index1;
            triggers_.push_back(
                {t->handle.Key(), other->handle.Key(), trigger, other, ChildCollider(other, index)});
            return;
        }
    }
}

// A key found only in the new list is an Enter, only in the old one an Exit, in both a Stay. With
// new keys 1, 3 and old keys 1, 2 the walk gives Stay for 1, Exit for 2, then Enter for 3. Hooks
// run with references into these lists, so the lists must not change until the walk is done.
void ContactTracker::Deliver() {
    // Both lists are sorted by key; walk them together.
    size_t i = 0, j = 0;
    while (i < collisions_.size() || j < lastCollisions_.size()) {
        if (j == lastCollisions_.size() || (i < collisions_.size() && collisions_[i] < lastCollisions_[j])) {
            DeliverCollision(Phase::Enter, collisions_[i++]);
        } else if (i == collisions_.size() || lastCollisions_[j] < collisions_[i]) {
            DeliverCollision(Phase::Exit, lastCollisions_[j++]);
        } else {
            // The new entry is passed on, not the old one, so that Stay carries this step's
            // points.
            DeliverCollision(Phase::Stay, collisions_[i++]);
            ++j;
        }
    }
    i = j = 0;
    while (i < triggers_.size() || j < lastTriggers_.size()) {
        if (j == lastTriggers_.size() || (i < triggers_.size() && triggers_[i] < lastTriggers_[j])) {
            DeliverTrigger(Phase::Enter, triggers_[i++]);
        } else if (i == triggers_.size() || lastTriggers_[j] < triggers_[i]) {
            DeliverTrigger(Phase::Exit, lastTriggers_[j++]);
        } else {
            DeliverTrigger(Phase::Stay, triggers_[i++]);
            ++j;
        }
    }
    // The current pairs become the last ones. What lands in the current lists is out of date and
    // is cleared by the next Collect.
    lastCollisions_.swap(collisions_);
    lastTriggers_.swap(triggers_);
}

// Side 0 tells `a` about `b`, side 1 tells `b` about `a`. The collision is built anew for each
// side, so normals, velocity and colliders are seen from the receiver.
void ContactTracker::DeliverCollision(Phase phase, const CollisionPair& p) {
    for (int side = 0; side < 2; ++side) {
        // A hook on the first side may have removed either side.
        if (!Alive(p.a) || !Alive(p.b)) {
            return;
        }
        const bool forA = side == 0;
        SimObject* self = forA ? p.a : p.b;
        SimObject* other = forA ? p.b : p.a;
        ColliderRecord* selfCollider = LiveCollider(forA ? p.colliderA : p.colliderB, self);
        ColliderRecord* otherCollider = LiveCollider(forA ? p.colliderB : p.colliderA, other);
        Collision c;
        c.collider = ComponentOf(otherCollider);
        c.rigidbody = RigidbodyOf(other);
        c.gameObject = ObjectOf(other);
        // The other's motion as seen from the receiver: if the receiver rests and the other falls
        // at 3, this is (0, -3, 0), and (0, 3, 0) when the sides change.
        c.relativeVelocity = StartVelocity(other) - StartVelocity(self);
        // An Exit is delivered from the last step's pair, whose points no longer describe a
        // contact, so it has no contacts.
        if (phase != Phase::Exit) {
            btVector3 impulse(0, 0, 0);
            for (const Point& q : p.points) {
                // The stored normal points towards `a`; flipping it for `b` makes it point at the
                // receiver in both cases.
                btVector3 n = forA ? q.normalToA : -q.normalToA;
                ContactPoint cp;
                // Halfway between the two surface points, so both sides are given the same
                // position.
                cp.point = FromBt((q.onA + q.onB) * 0.5f);
                cp.normal = FromBt(n);
                cp.separation = q.distance;
                cp.thisCollider = ComponentOf(forA ? q.colliderA : q.colliderB);
                cp.otherCollider = ComponentOf(forA ? q.colliderB : q.colliderA);
                c.contacts.push_back(cp);
                // Each impulse acts along its own normal: 2 and 3 on the same upward normal add up
                // to 5 upwards, while opposite normals cancel out.
                impulse += n * q.impulse;
            }
            c.impulse = FromBt(impulse);
        }
        // The object of the touched collider comes first, then that of the body.
        CallHooks(ObjectOf(selfCollider), ObjectOf(self), [&](Component& target) {
            switch (phase) {
            case Phase::Enter:
                target.OnCollisionEnter(c);
                break;
            case Phase::Stay:
                target.OnCollisionStay(c);
                break;
            case Phase::Exit:
                target.OnCollisionExit(c);
                break;
            }
        });
    }
}

// Side 0 tells the trigger's object about the visitor's collider, side 1 tells the visitor about
// the trigger.
void ContactTracker::DeliverTrigger(Phase phase, const TriggerPair& p) {
    for (int side = 0; side < 2; ++side) {
        if (!Alive(p.trigger) || !Alive(p.visitor)) {
            return;
        }
        // The collider that touched may be gone while its body lives on; another live child then
        // stands in. Without one there is nothing to pass to the hooks, and the pair is skipped.
        ColliderRecord* bodyCollider = LiveCollider(p.other, p.visitor);
        if (!bodyCollider) {
            return;
        }
        // A sensor speaks for its own object only: the body it rides on hears its own
        // colliders' contacts, not the sensor's as well.
        Collider* other;
        GameObject *first, *second;
        if (side == 0) {
            other = bodyCollider->component;
            first = ObjectOf(p.trigger);
            second = nullptr;
        } else {
            other = p.trigger->component;
            first = ObjectOf(bodyCollider);
            second = ObjectOf(p.visitor);
        }
        CallHooks(first, second, [&](Component& target) {
            if (!Alive(p.trigger) || !Alive(bodyCollider)) {
                return; // an earlier hook of this side removed what `other` refers to
            }
            switch (phase) {
            case Phase::Enter:
                target.OnTriggerEnter(*other);
                break;
            case Phase::Stay:
                target.OnTriggerStay(*other);
                break;
            case Phase::Exit:
                target.OnTriggerExit(*other);
                break;
            }
        });
    }
}

void ContactTracker::Forget(const SimObject* record) {
    auto names = [record](const CollisionPair& p) { return p.a == record || p.b == record; };
    lastCollisions_.erase(std::remove_if(lastCollisions_.begin(), lastCollisions_.end(), names),
                          lastCollisions_.end());
    for (auto& p : lastCollisions_) {
        p.points.clear(); // exits carry no points; the points may name the record
        // The record may be one child of a body that lives on. The pair stays with a null
        // collider, and LiveCollider picks another for the Exit or Stay.
        if (p.colliderA == record) {
            p.colliderA = nullptr;
        }
        if (p.colliderB == record) {
            p.colliderB = nullptr;
        }
    }
    lastTriggers_.erase(
        std::remove_if(lastTriggers_.begin(), lastTriggers_.end(),
                       [record](const TriggerPair& p) { return p.trigger == record || p.visitor == record; }),
        lastTriggers_.end());
    for (auto& p : lastTriggers_) {
        if (p.other == record) {
            p.other = nullptr;
        }
    }
    // After Deliver's swap these hold older pairs, which may name the record as well.
    collisions_.clear();
    triggers_.clear();
}

} // namespace platform::physics_internal
