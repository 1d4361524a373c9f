/*
 * Mirrors rigidbody and collider components as Bullet objects and steps them. Step frees dead
 * records, lets SyncStructure rebuild what changed in the scene, pushes placements into Bullet,
 * calls the listeners, simulates with the pending forces applied through PreTick, writes the
 * results back and then delivers contacts; each stage relies on the one before. Components and
 * records point at each other. Removing a component only marks its record dead, and the memory
 * stays until the next step begins. The rebuild, reattach and stale flags carry work from where a
 * change is noticed to the sync that handles it.
 */
#include "platform/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/Mesh.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/MassProperties.h"
#include "platform/physics/internal/RayQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform::physics_internal {
namespace {

// Raycast accepts an infinite distance; the cap keeps the end point of the ray finite.
constexpr float kMaxRayLength = 1e6f;

std::string Named(const Component& c) {
    return "\"" + c.gameObject().name() + "\"";
}

// Components are read again and again, so a bad value would otherwise log the same line every
// step. The texts are remembered per record, and a different bad value in the text is logged anew.
void Warn(SimObject& r, const std::string& text) {
    if (std::find(r.warnings.begin(), r.warnings.end(), text) == r.warnings.end()) {
        r.warnings.push_back(text);
        LogWarning(text);
    }
}

// Bullet scales linear motion by this factor per axis: 0 holds the axis, 1 leaves it free.
// FreezePositionY alone gives (1, 0, 1).
btVector3 LinearFactor(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return btVector3(HasConstraint(c, RC::FreezePositionX) ? 0.f : 1.f,
                     HasConstraint(c, RC::FreezePositionY) ? 0.f : 1.f,
                     HasConstraint(c, RC::FreezePositionZ) ? 0.f : 1.f);
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return btVector3(HasConstraint(c, RC::FreezeRotationX) ? 0.f : 1.f,
                     HasConstraint(c, RC::FreezeRotationY) ? 0.f : 1.f,
                     HasConstraint(c, RC::FreezeRotationZ) ? 0.f : 1.f);
}

btTransform Offset(const btVector3& v) {
    return btTransform(btMatrix3x3::getIdentity(), v);
}
btTransform Offset(Vec3 v) {
    return Offset(ToBt(v));
}

bool IsZero(Vec3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Where the body's object is: Bullet holds the centre of mass frame.
btTransform ObjectPlacement(const BodyRecord& b) {
    const btTransform& x = b.body->getWorldTransform();
    // Undoes the `Offset(com)` that RebuildBody and PushBody append. With no rotation, com (0, -1,
    // 0) and a Bullet origin at y 4, the object is at y 5.
    return btTransform(x.getBasis(), x.getOrigin() - x.getBasis() * ToBt(b.com));
}

// True for colliders with a Bullet object of their own: scenery, free triggers and sensors. The
// rest exist only as children of their body's compound.
bool Standalone(const ColliderRecord& c) {
    return c.body == nullptr || c.trigger;
}

// A teleport: no motion between the old and new placement, so a kinematic body gains no
// velocity from it; a dynamic body keeps the velocity it had.
void Teleport(btRigidBody& body, const btTransform& x) {
    body.setWorldTransform(x);
    body.setInterpolationWorldTransform(x);
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world gets raw pointers to the parts created above, so they must outlive it.
    world_ = std::make_unique<StillSceneryWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static scenery is updated when it moves, not every step.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    // The last argument asks for the call before the tick, so that forces count in the same step.
    // `this` becomes the world's user info, which PreTick casts back.
    world_->setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
}

// Components and listeners can outlive this world, so their pointers into it are cleared before
// the records go.
PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_) {
        if (b->component) {
            b->component->record_ = nullptr;
        }
        RemoveFromWorld(*b);
    }
    for (auto& c : colliders_) {
        if (c->component) {
            if (c->watchedAt) {
                c->component->transform().UnwatchMoves();
            }
            c->component->record_ = nullptr;
        }
        RemoveFromWorld(*c);
    }
    for (PhysicsStepListener* l : listeners_) {
        if (l) {
            l->registeredWith_ = nullptr;
        }
    }
    contacts_.Clear();
    // All objects have left the Bullet world by now. The records follow with bodies first, because
    // their compounds name shapes that are owned by the colliders or by retired_.
    world_.reset();
    bodies_.clear();
    colliders_.clear();
    retired_.clear();
}

// Only makes the record; the Bullet body is built in the next SyncStructure. A second call for the
// same component does nothing.
void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.record_) {
        return;
    }
    auto r = std::make_unique<BodyRecord>();
    r->world = this;
    r->component = &rb;
    r->handle = rb.handle();
    rb.record_ = r.get();
    rb.pending_ = {};
    bodies_.push_back(std::move(r));
    // The new body may take over colliders below it, including ones that belonged to a body
    // further up, so every collider looks for its owner again.
    ownersDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyRecord* r = rb.record_;
    if (!r) {
        return;
    }
    // What the body was last step stays readable to game code that still holds it.
    if (r->body) {
        // RebuildBody also starts a newly made dynamic body from these two values, so a body that
        // is removed and added again goes on at its old speed.
        rb.pendingVelocity_ = FromBt(r->body->getLinearVelocity());
        rb.pendingAngularVelocity_ = FromBt(r->body->getAngularVelocity());
    }
    r->component = nullptr;
    // Bullet still holds the body at this point; RetireDead takes it out.
    r->dead = true;
    rb.record_ = nullptr;
    ownersDirty_ = true;
    deadRecords_ = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.record_) {
        return;
    }
    auto r = std::make_unique<ColliderRecord>();
    r->world = this;
    r->component = &c;
    r->handle = c.handle();
    c.record_ = r.get();
    // Listed at once, since a new collider is not watched yet and no move would bring it to the
    // next sync.
    stale_.push_back(r.get());
    colliders_.push_back(std::move(r)); // an empty chain makes the next sync find its owner
}

void PhysicsWorld::RemoveCollider(Collider& c, bool objectAlive) {
    ColliderRecord* r = c.record_;
    if (!r) {
        return;
    }
    // With the object gone its transform must not be touched. SetWatched below uses the pointer
    // only as a map key, so it can run either way.
    if (r->watchedAt && objectAlive) {
        c.transform().UnwatchMoves();
    }
    SetWatched(*r, nullptr);
    r->component = nullptr;
    r->dead = true;
    c.record_ = nullptr;
    deadRecords_ = true;
}

// Picks up components that were active before this world was attached. Those that already have a
// record are skipped, so calling it again adds nothing twice.
void PhysicsWorld::Adopt(World& world) {
    scene_ = &world;
    for (GameObject* o : world.SceneObjects()) {
        for (const auto& comp : o->Components()) {
            if (!comp->isActiveAndEnabled()) {
                continue;
            }
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !rb->record_) {
                AddBody(*rb);
            } else if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !c->record_) {
                AddCollider(*c);
            }
        }
    }
}

void PhysicsWorld::AddListener(PhysicsStepListener* l) {
    if (!l || l->registeredWith_ == this) {
        return;
    }
    // A listener holds a single registeredWith_, so it leaves its former world before this one is
    // entered.
    l->LeavePhysicsSteps();
    l->registeredWith_ = this;
    listeners_.push_back(l);
}

void PhysicsWorld::RemoveListener(PhysicsStepListener* l) {
    if (!l || l->registeredWith_ != this) {
        return;
    }
    l->registeredWith_ = nullptr;
    // Nulled rather than erased: this may run while the listeners are being called.
    std::replace(listeners_.begin(), listeners_.end(), l, static_cast<PhysicsStepListener*>(nullptr));
}

void PhysicsWorld::RemoveFromWorld(BodyRecord& b) {
    if (b.inWorld) {
        world_->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

void PhysicsWorld::RemoveFromWorld(ColliderRecord& c) {
    if (c.inWorld) {
        world_->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
}

// The order matters: dead records first leave Bullet and their owners, then the work lists and
// contact pairs that point to them, and only then is the memory freed.
void PhysicsWorld::FreeDeadRecords() {
    if (!deadRecords_) {
        return;
    }
    RetireDead();
    auto live = [](std::vector<ColliderRecord*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const ColliderRecord* c) { return c->dead; }),
                   list.end());
    };
    live(stale_);
    live(unpushed_);
    // polled_ may still name dead records. ChooseColliders fills it afresh before it is read
    // again.
    polledDirty_ = true;
    auto freeDead = [this](auto& records) {
        for (auto& r : records) {
            if (r->dead) {
                contacts_.Forget(r.get());
            }
        }
        records.erase(std::remove_if(records.begin(), records.end(), [](const auto& r) { return r->dead; }),
                      records.end());
    };
    freeDead(colliders_);
    freeDead(bodies_);
    deadRecords_ = false;
}

// Climbs from the collider's own object towards the root and takes the first live body of this
// world. The transforms passed on the way, the owner's included, are kept in `chain` so that
// ChainUnchanged can spot a new parent without searching components.
BodyRecord* PhysicsWorld::FindOwner(ColliderRecord& c) {
    c.chain.clear();
    for (const Transform* t = &c.component->transform(); t; t = t->parent()) {
        c.chain.push_back(t);
        for (const auto& comp : t->gameObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->record_ && rb->record_->world == this && !rb->record_->dead) {
                return rb->record_;
            }
        }
    }
    return nullptr;
}

// Follows the parents again and compares them with the recorded chain. The recorded pointers are
// only compared, never followed, so they may belong to transforms that are gone. For a wheel owned
// by a car, moving the car under another parent changes nothing, while moving the wheel does. An
// empty chain counts as changed, which sends new colliders to FindOwner.
bool PhysicsWorld::ChainUnchanged(const ColliderRecord& c) const {
    const Transform* t = &c.component->transform();
    for (const Transform* expected : c.chain) {
        if (t != expected) {
            return false;
        }
        t = t->parent();
    }
    // Above the owner nothing matters; without one the chain must still end at a root.
    return !c.chain.empty() && (c.body != nullptr || t == nullptr);
}

void PhysicsWorld::Detach(ColliderRecord& c) {
    if (c.body) {
        // Uses the trigger flag under which the collider was listed, so Detach has to run before
        // the flag changes.
        auto& list = c.trigger ? c.body->triggers : c.body->children;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (!c.trigger) {
            c.body->rebuild = true;
        }
    }
    RemoveFromWorld(c);
    if (c.built.shape) {
        retired_.push_back(std::move(c.built)); // a compound may name it until it is rebuilt
        // Leaves `built.shape` null, which makes CheckCollider build a new shape.
        c.built = BuiltShape();
    }
    c.body = nullptr;
    c.rebuild = true;
    c.reattach = true;
}

void PhysicsWorld::Assign(ColliderRecord& c, BodyRecord* body, bool trigger) {
    // Without this test each sync that looks up owners would tear down and rebuild every collider.
    if (c.body == body && c.trigger == trigger) {
        return;
    }
    Detach(c);
    c.body = body;
    c.trigger = trigger;
    if (body) {
        (trigger ? body->triggers : body->children).push_back(&c);
        // Triggers are not part of the compound, so the body can stay as it is.
        if (!trigger) {
            body->rebuild = true;
        }
    }
}

btTransform PhysicsWorld::LocalPlacement(const ColliderRecord& c) const {
    // Composed from local values, not from world placements, so that it does not wobble by
    // rounding as the body moves.
    const Transform* bodyTransform = &c.body->component->transform();
    // On the body's own object only the shape's offset counts.
    if (&c.component->transform() == bodyTransform) {
        return Offset(c.built.offset);
    }
    Vec3 p;
    Quat q;
    for (const Transform* t = &c.component->transform(); t && t != bodyTransform; t = t->parent()) {
        // Carries the placement one level up per pass: scaled, turned and moved by the local
        // values of that parent.
        p = t->localPosition() + t->localRotation() * Vec3::Scale(t->localScale(), p);
        q = t->localRotation() * q;
    }
    // Bullet's body has a position and a rotation but no scale, so the body's scale goes into the
    // offset: a child at (0, 2, 0) under a body scaled by 3 sits at (0, 6, 0).
    p = Vec3::Scale(bodyTransform->lossyScale(), p);
    return ToBt(p, q.Normalized()) * Offset(c.built.offset);
}

// Brings shape, scale and local placement up to date and passes the consequences on as flags; no
// Bullet object is rebuilt here. The owner must already be assigned, as it decides how the shape
// is built.
void PhysicsWorld::CheckCollider(ColliderRecord& c) {
    Collider& comp = *c.component;
    if (comp.isTrigger != c.trigger) {
        Assign(c, c.body, comp.isTrigger);
    }
    ColliderShape shape = comp.Shape();
    Vec3 scale = comp.transform().lossyScale();
    if (!(shape == c.shape) || !(scale == c.scale) || !c.built.shape) {
        c.rebuild = true;
    }
    if (c.rebuild) {
        if (c.built.shape) {
            // The compound or collision object still points at the old shape until it is rebuilt
            // later in the same sync, so the shape is kept until then.
            retired_.push_back(std::move(c.built));
        }
        c.built = BuildShape(shape, scale, c.body && !c.trigger, Named(comp));
        c.shape = std::move(shape);
        c.scale = scale;
        c.rebuild = false;
        // A collider with its own Bullet object is attached again; one inside a compound makes its
        // body rebuild.
        if (Standalone(c)) {
            c.reattach = true;
        } else {
            c.body->rebuild = true;
        }
    }
    if (c.body) {
        btTransform local = LocalPlacement(c);
        // An exact comparison works because LocalPlacement does not depend on where the body is. A
        // moved sensor needs no rebuild, since PushStandalone applies `local` every step.
        if (!(local == c.local)) {
            c.local = local;
            if (!c.trigger) {
                c.body->rebuild = true;
            }
        }
    } else {
        c.local = Offset(c.built.offset);
    }
}

// The layer picks a row and a bit of the 32 by 32 matrix, so a value outside it must not reach the
// pair filter.
int PhysicsWorld::ReadLayer(const GameObject& o, SimObject& record) {
    int layer = o.layer();
    if (layer < 0 || layer > 31) {
        Warn(record, "\"" + o.name() + "\": layer " + std::to_string(layer) + " is not 0 … 31; using 0");
        return 0;
    }
    return layer;
}

// Returns the component's settings with unusable values replaced. SyncStructure compares the
// result with the settings in use to see whether the body has to be rebuilt.
BodySettings PhysicsWorld::ReadSettings(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    BodySettings s;
    s.mass = rb.mass;
    if (!(std::isfinite(s.mass) && s.mass > 0)) {
        Warn(b, Named(rb) + ": Rigidbody mass " + std::to_string(rb.mass) + " is not positive; using 1");
        s.mass = 1;
    }
    s.kinematic = rb.isKinematic;
    s.gravity = rb.useGravity;
    s.constraints = rb.constraints;
    s.automaticCenterOfMass = rb.automaticCenterOfMass;
    // With the automatic centre the component's value is not copied. RebuildBody writes the
    // computed centre into that field, and reading it back would look like an edit. The inertia
    // below works the same way.
    if (!s.automaticCenterOfMass) {
        s.centerOfMass = rb.centerOfMass;
        if (!IsFinite(s.centerOfMass)) {
            Warn(b, Named(rb) + ": Rigidbody centerOfMass is not finite; using the automatic one");
            s.automaticCenterOfMass = true;
            // Cleared as well, since a NaN does not equal itself and the body would be rebuilt in
            // every sync.
            s.centerOfMass = Vec3::Zero();
        }
    }
    s.automaticInertia = rb.automaticInertiaTensor;
    if (!s.automaticInertia) {
        s.inertia = rb.inertiaTensor;
        if (!IsFinite(s.inertia) || !(s.inertia.x > 0 && s.inertia.y > 0 && s.inertia.z > 0)) {
            Warn(b, Named(rb) +
                        ": Rigidbody inertiaTensor needs three positive moments; using the automatic one");
            s.automaticInertia = true;
            s.inertia = Vec3::Zero();
        }
    }
    return s;
}

// Refills the compound, sets mass, flags and placement, and puts the body into the world. An
// existing Bullet body is reused, so a dynamic one keeps its velocity. The children's shapes and
// `local` must be current.
void PhysicsWorld::RebuildBody(BodyRecord& b) {
    // The body is out of the world while its shape, mass and kind change, and comes back below
    // under the group that fits.
    RemoveFromWorld(b);
    Rigidbody& rb = *b.component;
    const BodySettings& s = b.settings;
    if (!b.compound) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    }
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    std::vector<MassChild> parts;
    for (ColliderRecord* c : b.children) {
        parts.push_back({c->local, c->built.shape.get(), c->built.volume});
    }
    // The centre comes first because the inertia is taken about it.
    const Vec3 com = s.automaticCenterOfMass ? CenterOfMass(parts) : s.centerOfMass;
    const Vec3 inertia = s.automaticInertia ? PrincipalInertia(parts, s.mass, com) : s.inertia;
    b.com = com;
    if (s.automaticCenterOfMass) {
        // Shows the automatic value to game code; the inertia is handed out likewise.
        rb.centerOfMass = com;
    }
    if (s.automaticInertia) {
        rb.inertiaTensor = inertia;
    }
    for (ColliderRecord* c : b.children) {
        // Children are placed relative to the centre of mass, which is Bullet's origin for the
        // body: with com (0, -1, 0), a child at (0, 2, 0) goes to (0, 3, 0).
        b.compound->addChildShape(Offset(-ToBt(com)) * c->local, c->built.shape.get());
    }

    const bool created = !b.body;
    if (created) {
        // There is no motion state: PushBody and WriteBack move the placements by hand.
        btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, b.compound.get(), ToBt(inertia));
        b.body = std::make_unique<btRigidBody>(info);
        // Contacts and the pair filter find the record through this pointer.
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(b.compound.get());
    }
    btRigidBody& body = *b.body;
    if (s.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setMassProps(s.mass, ToBt(inertia));
    }
    // setMassProps marks a massless body static; a kinematic body must stay in the moving set
    // so that Bullet derives its velocity from its moves.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setCollisionFlags(flags | (s.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    // Keeps Bullet from giving the body the world's gravity when it is added, which would override
    // useGravity. SetGravity therefore has to update each body itself.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(s.gravity && !s.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Bullet's damping stays off because WriteBack applies drag.
    body.setDamping(0, 0);
    body.setLinearFactor(LinearFactor(s.constraints));
    body.setAngularFactor(AngularFactor(s.constraints));

    Transform& t = rb.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q)) {
        Warn(b, Named(rb) + ": placement is not finite; the body starts at the origin");
        p = Vec3::Zero();
        q = Quat::Identity();
        t.SetPositionAndRotation(p, q);
    }
    Teleport(body, ToBt(p, q) * Offset(com));
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    // Only a new body takes the pending velocities. The factors remove the parts along frozen
    // axes.
    if (created && !s.kinematic) {
        body.setLinearVelocity(ToBt(rb.pendingVelocity_) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(rb.pendingAngularVelocity_) * body.getAngularFactor());
    }
    if (s.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // The world space inertia depends on the rotation, so this follows the placement.
    body.updateInertiaTensor();
    // Needed before the body is added, because the pair filter reads the layer.
    b.layer = ReadLayer(rb.gameObject(), b);
    world_->addRigidBody(&body, s.kinematic ? kGroupKinematic : kGroupDynamic,
                         s.kinematic ? kMaskKinematic : kMaskDynamic);
    // The body never sleeps, so a force or velocity from game code acts without waking it.
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
    b.rebuild = false;
}

void PhysicsWorld::RebuildStandalone(ColliderRecord& c) {
    RemoveFromWorld(c);
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.built.shape.get());
    const bool riding = c.body != nullptr;
    // A sensor moves with its body and is flagged kinematic; everything else handled here stands
    // still.
    int flags = riding ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) {
        // Contacts are still found and reach the ContactTracker, but nothing is pushed.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.setCollisionFlags(flags);
    const Transform& t = c.component->transform();
    c.lastPosition = t.position();
    c.lastRotation = t.rotation();
    btTransform x =
        riding ? ObjectPlacement(*c.body) * c.local : ToBt(c.lastPosition, c.lastRotation) * c.local;
    o.setWorldTransform(x);
    o.setInterpolationWorldTransform(x);
    c.layer = ReadLayer(c.component->gameObject(), c);
    // A solid collider only gets here without a body, hence the static group.
    const int group = !c.trigger ? kGroupStatic : riding ? kGroupSensor : kGroupTrigger;
    const int mask = !c.trigger ? kMaskStatic : riding ? kMaskSensor : kMaskTrigger;
    world_->addCollisionObject(&o, group, mask);
    // Scenery sleeps, so Bullet does not refresh its bounds every step.
    o.forceActivationState(riding ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.inWorld = true;
    c.reattach = false;
}

// Takes dead records out of Bullet and unlinks them from live ones, but frees nothing: a raycast
// between steps gets here too, while contact pairs may still name the records. deadRecords_ stays
// set so that FreeDeadRecords finishes the job.
void PhysicsWorld::RetireDead() {
    if (!deadRecords_) {
        return;
    }
    for (auto& b : bodies_) {
        // Passes over bodies that an earlier call has already emptied.
        if (b->dead && (b->inWorld || !b->children.empty() || !b->triggers.empty())) {
            RemoveFromWorld(*b);
            for (ColliderRecord* c : b->children) {
                // The colliders outlive their body. RemoveBody has set ownersDirty_, so the coming
                // sync finds them a new owner or turns them into scenery.
                c->body = nullptr;
                c->rebuild = c->reattach = true;
            }
            for (ColliderRecord* c : b->triggers) {
                RemoveFromWorld(*c);
                c->body = nullptr;
                c->rebuild = c->reattach = true;
            }
            b->children.clear();
            b->triggers.clear();
        }
    }
    for (auto& c : colliders_) {
        if (c->dead && (c->inWorld || c->body)) {
            Detach(*c);
        }
    }
}

// The flag keeps a collider from being listed twice when several of its parents move;
// ChooseColliders resets it.
void PhysicsWorld::MarkStale(ColliderRecord& c) {
    if (!c.stale && !c.dead) {
        c.stale = true;
        stale_.push_back(&c);
    }
}

// Moving an object also moves everything below it, so the whole subtree is searched. Branches
// without a watched transform are skipped.
void PhysicsWorld::MarkStaleBelow(const Transform& t) {
    if (auto it = watchedAt_.find(&t); it != watchedAt_.end()) {
        for (ColliderRecord* c : it->second) {
            MarkStale(*c);
        }
    }
    for (const Transform* child : t.Children()) {
        if (child->movesWatched()) {
            MarkStaleBelow(*child);
        }
    }
}

// Keeps `c.watchedAt` and the map in agreement; both must change together. An emptied list is
// erased with its key, so no key stays behind for a transform that is gone.
void PhysicsWorld::SetWatched(ColliderRecord& c, const Transform* t) {
    if (c.watchedAt == t) {
        return;
    }
    if (c.watchedAt) {
        auto& here = watchedAt_[c.watchedAt];
        here.erase(std::remove(here.begin(), here.end(), &c), here.end());
        if (here.empty()) {
            watchedAt_.erase(c.watchedAt);
        }
    }
    c.watchedAt = t;
    if (t) {
        watchedAt_[t].push_back(&c);
    }
}

void PhysicsWorld::TakeSceneMoves() {
    if (!scene_) {
        return;
    }
    scene_->TakeMovedObjects(moved_);
    for (Handle h : moved_) {
        // The object may have been destroyed since it moved; its handle then resolves to nothing.
        if (GameObject* o = scene_->Resolve(h)) {
            MarkStaleBelow(o->transform());
        }
    }
}

// Fills reading_ with the colliders this sync looks at. Those with a body are read every time and
// the others only when stale, which keeps large still scenery cheap. `all` takes every live
// collider instead.
void PhysicsWorld::ChooseColliders(bool all) {
    if (polledDirty_) {
        polledDirty_ = false;
        polled_.clear();
        for (auto& c : colliders_) {
            c->polled = !c->dead && c->body;
            if (c->polled) {
                polled_.push_back(c.get());
            }
        }
    }
    reading_.clear();
    if (all) {
        for (auto& c : colliders_) {
            if (!c->dead) {
                reading_.push_back(c.get());
            }
        }
    } else {
        reading_ = polled_;
        for (ColliderRecord* c : stale_) {
            // A stale collider that is also polled is in the list already.
            if (!c->dead && !c->polled) {
                reading_.push_back(c);
            }
        }
    }
    for (ColliderRecord* c : stale_) {
        // Flags and list are cleared together; a flag left set would keep the collider from ever
        // being listed again.
        c->stale = false;
    }
    stale_.clear();
}

void PhysicsWorld::Watch(ColliderRecord& c) {
    // Still scenery is read again when it or a parent moves; the rest is read every step.
    const bool still = !c.body;
    // Acts only when watching and ownership disagree, so WatchMoves and UnwatchMoves stay paired.
    if (still != (c.watchedAt != nullptr)) {
        Transform& t = c.component->transform();
        still ? t.WatchMoves() : t.UnwatchMoves();
        SetWatched(c, still ? &t : nullptr);
    }
    // The collider gained or lost its body, so the next ChooseColliders sorts it anew.
    if ((c.body != nullptr) != c.polled) {
        polledDirty_ = true;
    }
}

// Brings Bullet in line with the scene, each loop using the results of the one before: owners,
// then shapes and local placements, then bodies, whose compounds need both, and last the
// standalone objects, since sensors are placed by their body. Step calls it, and so does Raycast
// between steps.
void PhysicsWorld::SyncStructure() {
    RetireDead();
    TakeSceneMoves();
    // An edit to any collider's data may be to still scenery: then everything is read once.
    const bool all = ownersDirty_ || shapeWritesSeen_ != shapeFieldWrites || meshEditsSeen_ != Mesh::edits;
    // The counters are global, so the last seen values are kept to tell whether anything was
    // written since.
    shapeWritesSeen_ = shapeFieldWrites;
    meshEditsSeen_ = Mesh::edits;
    ChooseColliders(all);
    for (ColliderRecord* c : reading_) {
        if (ownersDirty_ || !ChainUnchanged(*c)) {
            Assign(*c, FindOwner(*c), c->component->isTrigger);
        }
    }
    ownersDirty_ = false;
    for (ColliderRecord* c : reading_) {
        CheckCollider(*c);
    }
    for (auto& b : bodies_) {
        if (b->dead) {
            continue;
        }
        BodySettings s = ReadSettings(*b);
        if (!(s == b->settings) || !b->body) {
            b->settings = s;
            b->rebuild = true;
        }
        if (b->rebuild) {
            RebuildBody(*b);
            for (ColliderRecord* c : b->triggers) {
                // The sensors get new objects in the last loop, after their body's rebuild.
                c->reattach = true;
            }
        } else if (int layer = ReadLayer(b->component->gameObject(), *b); layer != b->layer) {
            // Stored before the refresh, because the pair filter reads the record's layer while
            // pairs are formed again.
            b->layer = layer;
            world_->refreshBroadphaseProxy(b->body.get());
        }
    }
    for (ColliderRecord* c : reading_) {
        Watch(*c);
        if (!Standalone(*c)) {
            continue;
        }
        if (c->reattach) {
            RebuildStandalone(*c);
        } else if (int layer = ReadLayer(c->component->gameObject(), *c); layer != c->layer) {
            c->layer = layer;
            world_->refreshBroadphaseProxy(c->object.get());
        }
        if (!c->body) {
            // Waits for PushPlacements, which may come several syncs later when raycasts run
            // between steps. An entry listed twice costs little, as the second push finds the
            // placement unchanged.
            unpushed_.push_back(c);
        }
    }
    if (layersDirty_) {
        layersDirty_ = false;
        auto& objects = world_->getCollisionObjectArray();
        // Existing pairs were accepted under the old matrix, so every object has its pairs formed
        // again.
        for (int i = 0; i < objects.size(); ++i) {
            world_->refreshBroadphaseProxy(objects[i]);
        }
    }
    reading_.clear();
    // All compounds and objects that named an old shape have been rebuilt by now.
    retired_.clear();
}

void PhysicsWorld::PushBody(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    Transform& t = rb.transform();
    Vec3 p = WorldPosition(t);
    Quat q = WorldRotation(t);
    // The last values are what WriteBack read from the transform, so any difference means that
    // something else moved the object.
    bool teleport = !(p == b.lastPosition) || !(q == b.lastRotation);
    if (teleport && (!IsFinite(p) || !IsFinite(q))) {
        Warn(b, Named(rb) + ": game code gave a non-finite placement; the body stays where it was");
        // The restored values are read back because a parent can round them, and the next
        // comparison is exact.
        t.SetPositionAndRotation(b.lastPosition, b.lastRotation);
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
        teleport = false;
    }
    if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
        // A request may give only a position or only a rotation; the other half comes from the
        // current transform.
        Vec3 mp = rb.hasMovePosition_ ? rb.movePosition_ : p;
        Quat mq = rb.hasMoveRotation_ ? rb.moveRotation_ : q;
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        if (b.settings.kinematic) {
            // Only the target: Bullet derives the velocity from the last placement to it.
            b.body->setWorldTransform(ToBt(mp, mq) * Offset(b.com));
            // Tells WriteBack to copy the reached placement to the transform, which it otherwise
            // leaves alone for kinematic bodies.
            b.kinematicMoved = true;
            return;
        }
        p = mp;
        q = mq;
        // A dynamic body jumps to the requested placement and keeps its velocity.
        teleport = true;
    }
    if (teleport) {
        Teleport(*b.body, ToBt(p, q) * Offset(b.com));
        b.lastPosition = p;
        b.lastRotation = q;
    }
}

void PhysicsWorld::PushStandalone(ColliderRecord& c) {
    if (c.body) {
        // Uses the placement PushBody has just set, so bodies must be pushed before their sensors.
        btTransform x = ObjectPlacement(*c.body) * c.local;
        c.object->setWorldTransform(x);
        c.object->setInterpolationWorldTransform(x);
        return;
    }
    const Transform& t = c.component->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == c.lastPosition && q == c.lastRotation) {
        return;
    }
    if (!IsFinite(p) || !IsFinite(q)) {
        Warn(c, Named(*c.component) + ": collider placement is not finite; it stays where it was");
        return;
    }
    c.lastPosition = p;
    c.lastRotation = q;
    c.object->setWorldTransform(ToBt(p, q) * c.local);
    // The world does not refresh the bounds of sleeping scenery, so without this call the collider
    // would still be found at its old place.
    world_->updateSingleAabb(c.object.get());
}

void PhysicsWorld::PushPlacements() {
    for (auto& b : bodies_) {
        if (!b->dead && b->inWorld) {
            PushBody(*b);
            // Taken before listeners, forces and the solver act; the ContactTracker works out
            // relativeVelocity from it.
            b->startVelocity = FromBt(b->body->getLinearVelocity());
        }
    }
    // Triggers riding bodies follow them every step; still scenery only when it was read.
    for (ColliderRecord* c : polled_) {
        if (!c->dead && c->inWorld && Standalone(*c) && c->body) {
            PushStandalone(*c);
        }
    }
    for (ColliderRecord* c : unpushed_) {
        if (!c->dead && c->inWorld && Standalone(*c) && !c->body) {
            PushStandalone(*c);
        }
    }
    unpushed_.clear();
}

void PhysicsWorld::PreTick(btDynamicsWorld* world, btScalar dt) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->ApplyForces(dt);
}

void PhysicsWorld::ApplyForces(float dt) {
    // Off during StepSimulationOnly, which leaves the pending forces in place for the next real
    // step.
    if (!applyForces_) {
        return;
    }
    for (auto& b : bodies_) {
        if (b->dead || !b->inWorld) {
            continue;
        }
        auto& f = b->component->pending_;
        if (!b->settings.kinematic) {
            btRigidBody& body = *b->body;
            body.applyCentralForce(ToBt(f.force));
            body.applyTorque(ToBt(f.torque));
            if (!IsZero(f.impulse)) {
                body.applyCentralImpulse(ToBt(f.impulse));
            }
            if (!IsZero(f.angularImpulse)) {
                body.applyTorqueImpulse(ToBt(f.angularImpulse));
            }
            // Accelerations and velocity changes ignore mass, so they go straight into the
            // velocity: 10 over 0.02 s plus a change of 1 gives 1.2.
            Vec3 dv = f.acceleration * dt + f.velocityChange;
            if (!IsZero(dv)) {
                // setLinearVelocity does not apply the factor itself, so frozen axes are masked
                // here.
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
            }
            Vec3 dw = f.angularAcceleration * dt + f.angularVelocityChange;
            if (!IsZero(dw)) {
                body.setAngularVelocity(body.getAngularVelocity() + ToBt(dw) * body.getAngularFactor());
            }
        }
        // Cleared for kinematic bodies too, or forces given meanwhile would all act once the body
        // turns dynamic.
        f = {};
    }
}

void PhysicsWorld::WriteBack(float dt) {
    for (auto& b : bodies_) {
        if (b->dead || !b->inWorld) {
            continue;
        }
        Rigidbody& rb = *b->component;
        const bool kinematic = b->settings.kinematic;
        // A kinematic body without a move request is placed by its transform, so there is nothing
        // to copy back.
        if (!kinematic || b->kinematicMoved) {
            const btTransform& x = b->body->getWorldTransform();
            btQuaternion q;
            x.getBasis().getRotation(q);
            Transform& t = rb.transform();
            t.SetPositionAndRotation(FromBt(x.getOrigin() - x.getBasis() * ToBt(b->com)), FromBt(q));
            // Read back, not kept: with a parent the stored local values round differently, and
            // the next step compares exactly to see whether game code moved the object.
            b->lastPosition = WorldPosition(t);
            b->lastRotation = WorldRotation(t);
            b->kinematicMoved = false;
        }
        if (kinematic) {
            continue;
        }
        float drag = rb.drag, angularDrag = rb.angularDrag;
        if (!(std::isfinite(drag) && drag >= 0) || !(std::isfinite(angularDrag) && angularDrag >= 0)) {
            Warn(*b, Named(rb) + ": Rigidbody drag and angularDrag must be 0 or more; using 0");
            // Only the bad value is replaced; a valid one of the pair still counts.
            drag = std::isfinite(drag) && drag >= 0 ? drag : 0;
            angularDrag = std::isfinite(angularDrag) && angularDrag >= 0 ? angularDrag : 0;
        }
        btRigidBody& body = *b->body;
        if (drag > 0) {
            // Drag 0.5 over 0.02 s keeps 0.99 of the speed. Drag 100 would give a factor of -1 and
            // reverse the motion; the lower limit stops the body instead.
            body.setLinearVelocity(body.getLinearVelocity() * std::max(0.0f, 1.0f - drag * dt));
        }
        if (angularDrag > 0) {
            body.setAngularVelocity(body.getAngularVelocity() * std::max(0.0f, 1.0f - angularDrag * dt));
        }
    }
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero, negative and infinite
    // steps.
    if (!(std::isfinite(dt) && dt > 0)) {
        LogWarning("physics step of " + std::to_string(dt) + " s skipped");
        return;
    }
    // Keeps a raycast made by a listener from syncing, which could rebuild bodies in the middle of
    // the step.
    inStep_ = true;
    FreeDeadRecords();
    SyncStructure();
    PushPlacements();
    // Goes by index because a listener may add others and make the vector grow; those are called
    // in this step too. Removed ones are null until the erase below.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i]) {
            listeners_[i]->BeforePhysicsStep(dt);
        }
    }
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    applyForces_ = true;
    // With 0 substeps Bullet makes a single tick of exactly dt, so PreTick runs once and no time
    // is carried over.
    world_->stepSimulation(dt, 0);
    WriteBack(dt);
    // Reset before the hooks, so a raycast made in one sees the changes of earlier hooks.
    inStep_ = false;
    contacts_.Collect(*dispatcher_);
    contacts_.Deliver();
}

// Runs Bullet alone: no sync, pending forces, write back or hooks.
void PhysicsWorld::StepSimulationOnly(float dt) {
    applyForces_ = false;
    world_->stepSimulation(dt, 0);
    applyForces_ = true;
}

void PhysicsWorld::SetGravity(Vec3 g) {
    if (!IsFinite(g)) {
        LogWarning("gravity must be finite; keeping the current one");
        return;
    }
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // The bodies refuse the world's gravity, so each gets the new value here; those with gravity
    // off and kinematic ones stay at zero.
    for (auto& b : bodies_) {
        if (b->body && !b->dead) {
            const bool pulled = b->settings.gravity && !b->settings.kinematic;
            b->body->setGravity(pulled ? ToBt(g) : btVector3(0, 0, 0));
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        LogWarning("IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                   "): layers are 0 … 31; nothing changed");
        return;
    }
    const bool collide = !ignore;
    // Leaves early when nothing changes, which saves forming all pairs again.
    if (layers_.Collide(a, b) == collide) {
        return;
    }
    // Sets or clears one bit: clearing bit 3 of 0xFFFFFFFF gives 0xFFFFFFF7. It is applied to both
    // rows, since Collide reads only the row of its first argument.
    auto set = [collide](uint32_t& row, int bit) { row = collide ? row | (1u << bit) : row & ~(1u << bit); };
    set(layers_.collides[a], b);
    set(layers_.collides[b], a);
    // The new matrix reaches existing pairs in the next SyncStructure.
    layersDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return !layers_.Collide(a, b);
}

// Reports the closest hit along the ray. `hit` is written only when the result is true.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, QueryTriggers triggers) {
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance >= 0)) {
        LogWarning("Raycast needs a finite origin and direction and a distance of 0 or more");
        return false;
    }
    const Vec3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || maxDistance == 0) {
        return false;
    }
    if (!inStep_) {
        SyncStructure(); // colliders added since the last step take part
    }
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayQuery cb(layerMask, triggers == QueryTriggers::Collide);
    world_->rayTest(from, to, cb);
    if (!cb.hit) {
        return false;
    }
    const float f = cb.m_closestHitFraction;
    hit.point = FromBt(from.lerp(to, f));
    hit.normal = FromBt(cb.normal.normalized());
    // The fraction refers to the capped length: 0.25 of a ray of 200 is 50.
    hit.distance = length * f;
    hit.collider = cb.hit->component;
    // Scenery has no body, and one removed since the last sync is not reported either. The hit
    // object is then the collider's own, otherwise that of the body.
    hit.rigidbody = cb.hit->body && !cb.hit->body->dead ? cb.hit->body->component : nullptr;
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &hit.collider->gameObject();
    return true;
}

} // namespace platform::physics_internal
