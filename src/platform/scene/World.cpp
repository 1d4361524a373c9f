/*
 * Owns the scene's objects and runs their life: creation, activation, frame hooks and removal.
 * Objects are built detached, where no hook runs, and Commit then makes them visible to lookups
 * and wakes them. Activation calls Awake once, then OnEnable, and queues the component for
 * RunStart, after which the update passes reach it. Removal marks things and makes their handles
 * stale at once, but memory is freed only in FlushRemovals, so raw pointers held by a running pass
 * stay valid. Hooks can re-enter nearly any method here, so flags are set before hooks are called
 * and read again after them.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <atomic>

#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/ComponentLists.h"

namespace platform {
namespace {

// Zero is skipped when the 32-bit counter wraps, so no occupied slot gets generation 0.
uint32_t NextGeneration() {
    static std::atomic<uint32_t> counter{0};
    uint32_t g = ++counter;
    return g == 0 ? ++counter : g;
}

const TypeInfo& TransformType() {
    return TypeRegistry::Global().Register<Transform>("Transform");
}

// Children change while hooks run; iterate over a copy.
std::vector<GameObject*> ChildObjects(const GameObject& o) {
    std::vector<GameObject*> out;
    for (Transform* t : o.transform().Children()) {
        out.push_back(&t->gameObject());
    }
    return out;
}

} // namespace

World::World() : lists_(std::make_unique<ComponentLists>()) {
    objectSlots_.resize(1);    // index 0 stays empty so that a zero handle means none
    componentSlots_.resize(1);
}

World::~World() {
    // Owned objects go without hooks: the world is being torn down, not the scene. A lookup from
    // a destructor finds nothing rather than what is being freed.
    lists_ = std::make_unique<ComponentLists>();
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            c->removed_ = true;
        }
        o->removed_ = true;
    }
    objects_.clear();
}

// Freed indices are reused, and the new generation is what tells the occupants apart. If slot 5
// was held with generation 9 and is taken again with 12, the old handle {5, 9} no longer resolves.
Handle World::AllocateObjectSlot(GameObject* o) {
    uint32_t index;
    if (!freeObjectSlots_.empty()) {
        index = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(objectSlots_.size());
        objectSlots_.push_back({});
    }
    objectSlots_[index] = {o, NextGeneration()};
    return {index, objectSlots_[index].generation};
}

Handle World::AllocateComponentSlot(Component* c) {
    uint32_t index;
    if (!freeComponentSlots_.empty()) {
        index = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(componentSlots_.size());
        componentSlots_.push_back({});
    }
    componentSlots_[index] = {c, NextGeneration()};
    return {index, componentSlots_[index].generation};
}

// The generation check makes a repeated release harmless; without it the index could enter the
// free list twice and two components would share one slot.
void World::ReleaseComponentSlot(Component& c) {
    if (c.handle_.index && c.handle_.index < componentSlots_.size() &&
        componentSlots_[c.handle_.index].generation == c.handle_.generation) {
        componentSlots_[c.handle_.index] = {};
        freeComponentSlots_.push_back(c.handle_.index);
    }
}

GameObject* World::Resolve(Handle h) const {
    if (!h.index || h.index >= objectSlots_.size()) {
        return nullptr;
    }
    const auto& slot = objectSlots_[h.index];
    return slot.generation == h.generation ? slot.object : nullptr;
}

Component* World::ResolveComponent(Handle h) const {
    if (!h.index || h.index >= componentSlots_.size()) {
        return nullptr;
    }
    const auto& slot = componentSlots_[h.index];
    return slot.generation == h.generation ? slot.component : nullptr;
}

// --- making objects --------------------------------------------------------------------

GameObject* World::CreateDetached(const std::string& name, bool asTemplate) {
    // The object is not in the scene yet, so Attach leaves its transform out of the lists until
    // Commit. The transform is attached first and is therefore the first component.
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* o = owned.get();
    o->world_ = this;
    o->name_ = name;
    o->template_ = asTemplate;
    o->order_ = nextOrder_++;
    o->handle_ = AllocateObjectSlot(o);
    auto transform = std::unique_ptr<Component>(new Transform());
    o->transform_ = static_cast<Transform*>(Attach(*o, std::move(transform), TransformType()));
    objects_.push_back(std::move(owned));
    return o;
}

Component* World::Attach(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = component.get();
    // Owner, class, handle and order must be set before the component joins the lists, which sort
    // by class and scene order.
    c->owner_ = &object;
    c->type_ = &type;
    c->handle_ = AllocateComponentSlot(c);
    c->order_ = nextOrder_++;
    object.components_.push_back(std::move(component));
    // Components of a detached object are listed later, by Commit.
    if (object.inScene_ && !object.removed_) {
        lists_->Add(*c);
    }
    return c;
}

GameObject* World::Create(const std::string& name) {
    GameObject* o = CreateDetached(name);
    Commit({o});
    return o;
}

Component* World::AddComponent(GameObject& object, const TypeInfo& type) {
    if (object.removed_) {
        LogWarning("AddComponent(" + type.name + ") on a removed object");
        return nullptr;
    }
    if (!type.create) {
        LogError("component class " + type.name + " cannot be added");
        return nullptr;
    }
    Component* c = Attach(object, type.create(), type);
    // On an active object Awake and OnEnable run before the caller gets the pointer, so they
    // cannot see values the caller sets afterwards. Start waits for a RunStart pass.
    if (object.activeInHierarchy_) {
        ActivateComponent(*c);
    }
    return c;
}

// Works in three passes over the trees: mark and list the objects, work out which are active, then
// wake them. Removed roots and templates are skipped.
void World::Commit(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> order;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        // An object already in the scene keeps its entries; adding them again would put its
        // components in the lists twice.
        if (!o.inScene_) {
            o.inScene_ = true;
            for (const auto& c : o.components_) {
                if (!c->removed_) {
                    lists_->Add(*c);
                }
            }
        }
        // Parents are pushed before their children, which the next pass relies on: it reads the
        // parent's finished active flag.
        order.push_back(&o);
        for (GameObject* child : ChildObjects(o)) {
            mark(*child);
        }
    };
    for (GameObject* root : roots) {
        if (root && !root->removed_ && !root->template_) {
            mark(*root);
        }
    }
    // Every object is marked before any hook runs, so Awake can find the rest of the scene.
    for (GameObject* o : order) {
        Transform* parent = o->transform_->parent_;
        o->activeInHierarchy_ =
            o->activeSelf_ && (parent ? parent->gameObject().activeInHierarchy_ : true) && !o->removed_;
    }
    for (GameObject* o : order) {
        // Checked again here because an Awake or OnEnable earlier in the loop may have deactivated
        // or removed this object.
        if (o->activeInHierarchy_ && !o->removed_) {
            Wake(*o);
        }
    }
}

void World::Wake(GameObject& object) {
    // Goes by index because a hook may add components, which can reallocate the vector. One added
    // that way is activated by AddComponent, and reaching it here again does nothing, since its
    // flags are already set.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_ || object.removed_) {
            return;
        }
        ActivateComponent(*object.components_[i]);
    }
}

// Drops trees that were built but not committed, for which no hook has run and none is run now.
// Roots already in the scene are left alone.
void World::Discard(const std::vector<GameObject*>& roots) {
    for (GameObject* root : roots) {
        if (root && !root->inScene_) {
            RemoveTree(*root, false);
        }
    }
}

// Copies the shape of a tree and records each original with its copy in the map; field values
// follow in CloneDetached. Fields are written directly instead of through the setters, so copying
// causes no move notes or activation changes.
GameObject* World::CloneTree(const GameObject& src, CloneMap& map, bool asTemplate) {
    GameObject* copy = CreateDetached(src.name_, asTemplate);
    copy->tag_ = src.tag_;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    copy->transform_->localPosition_ = src.transform_->localPosition_;
    copy->transform_->localRotation_ = src.transform_->localRotation_;
    copy->transform_->localScale_ = src.transform_->localScale_;
    map.objects[&src] = copy;
    map.components[src.transform_] = copy->transform_;
    for (const auto& c : src.components_) {
        // CreateDetached has already given the copy its transform.
        if (c.get() == src.transform_ || c->removed_) {
            continue;
        }
        if (!c->type_->create) {
            LogWarning("cannot copy component " + c->type_->name + " of " + src.name_);
            continue;
        }
        Component* cc = Attach(*copy, c->type_->create(), *c->type_);
        cc->enabled_ = c->enabled_;
        map.components[c.get()] = cc;
    }
    for (Transform* child : src.transform_->children_) {
        if (child->gameObject().removed_) {
            continue;
        }
        GameObject* childCopy = CloneTree(child->gameObject(), map, asTemplate);
        // Linked by hand: a new copy has no watches to pass up and nothing to activate, so
        // SetParent has no work to do here.
        childCopy->transform_->parent_ = copy->transform_;
        copy->transform_->children_.push_back(childCopy->transform_);
    }
    return copy;
}

GameObject* World::CloneDetached(const GameObject& original, bool asTemplate) {
    CloneMap map;
    GameObject* root = CloneTree(original, map, asTemplate);
    // Runs only once the whole tree is copied. A component on the root may refer to one on its
    // last child, and that reference can be redirected only if the child's copy is already in the
    // map.
    for (const auto& [from, to] : map.components) {
        for (const auto& field : from->type_->fields) {
            field.copy(*to, *from, map);
        }
        to->CopyInternals(*from, map);
    }
    return root;
}

GameObject* World::Instantiate(const GameObject& original, std::optional<Vec3> position,
                               std::optional<Quat> rotation, Transform* parent) {
    if (original.removed_) {
        LogWarning("Instantiate of a removed object");
        return nullptr;
    }
    // The copy stays detached until the Commit at the end, so its Awake sees the final parent and
    // placement.
    GameObject* root = CloneDetached(original, false);
    root->name_ += "(Clone)";
    if (parent) {
        // Keeps the copied local values. The activation update this sets off calls no hooks,
        // because the copy is not in the scene yet.
        root->transform_->SetParent(parent, false);
    } else if (original.transform_->parent_) {
        // A copy of a child stands where the original stands, not at its local offset.
        root->transform_->localPosition_ = original.transform_->position();
        root->transform_->localRotation_ = original.transform_->rotation();
        root->transform_->localScale_ = original.transform_->lossyScale();
    }
    // Given as world values, so they are applied after parenting, when SetPosition and SetRotation
    // can convert them to the parent's space.
    if (position) {
        root->transform_->SetPosition(*position);
    }
    if (rotation) {
        root->transform_->SetRotation(*rotation);
    }
    Commit({root});
    return root;
}

// --- removing ------------------------------------------------------------------------

void World::RemoveTree(GameObject& object, bool hooks) {
    // Also ends re-entry: a hook that removes the same tree again during the destroy step returns
    // here.
    if (object.removed_) {
        return;
    }
    if (hooks) {
        // Disable the whole tree first, then destroy it, so OnDestroy sees a quiet tree.
        std::function<void(GameObject&)> disable = [&](GameObject& o) {
            bool wasActive = o.activeInHierarchy_;
            // Cleared before the hooks, so OnDisable sees the object as inactive and
            // ActivateComponent refuses to enable anything on it.
            o.activeInHierarchy_ = false;
            if (wasActive) {
                for (size_t i = 0; i < o.components_.size(); ++i) {
                    DeactivateComponent(*o.components_[i]);
                }
            }
            for (GameObject* child : ChildObjects(o)) {
                disable(*child);
            }
        };
        disable(object);
    }
    std::function<void(GameObject&)> destroy = [&](GameObject& o) {
        if (o.removed_) {
            return;
        }
        // Set before OnDestroy, so a hook that removes this object again does nothing and
        // AddComponent on it is refused.
        o.removed_ = true;
        o.activeInHierarchy_ = false;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // OnDestroy pairs with Awake: a component whose object was never active gets neither.
            // Its handle still resolves during the hook and goes stale just after.
            if (hooks && c.awoken_ && !c.removed_) {
                c.OnDestroy();
            }
            c.removed_ = true;
            ReleaseComponentSlot(c);
        }
        lists_->NoteRemoval();
        if (onRemoved) {
            onRemoved(o);
        }
        for (GameObject* child : ChildObjects(o)) {
            destroy(*child);
        }
        // Released after onRemoved and the children, so the object's own handle still resolves
        // while they are handled.
        if (o.handle_.index < objectSlots_.size() && objectSlots_[o.handle_.index].generation == o.handle_.generation) {
            objectSlots_[o.handle_.index] = {};
            freeObjectSlots_.push_back(o.handle_.index);
        }
        removedSinceFlush_ = true;
    };
    destroy(object);
    // Detach from a parent that stays, so that it never points at freed memory.
    if (Transform* parent = object.transform_->parent_; parent && !parent->gameObject().removed_) {
        // Only the top of the removed tree is unlinked. Links inside it may stay, since the rest
        // of the tree is removed with it.
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object.transform_), siblings.end());
        // The staying ancestors counted the watches of this subtree; left in, they would go on
        // noting moves for nobody.
        parent->ChangeWatches(-object.transform_->watches_);
        object.transform_->parent_ = nullptr;
    }
}

// An object that was never committed goes without hooks.
void World::DestroyNow(GameObject& object) { RemoveTree(object, object.inScene_); }

void World::DestroyNow(Component& component) {
    if (component.removed_) {
        return;
    }
    GameObject& o = *component.owner_;
    if (&component == o.transform_) {
        LogWarning("a transform cannot be removed alone; removing its object " + o.name_);
        DestroyNow(o);
        return;
    }
    if (o.inScene_ && component.awoken_) {
        DeactivateComponent(component);
        component.OnDestroy();
    }
    component.removed_ = true;
    lists_->NoteRemoval();
    ReleaseComponentSlot(component);
    auto& list = o.components_;
    // Searched for only now, because the hooks above may have changed the component list.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            // Kept alive until FlushRemovals, since the component may be removing itself from one
            // of its own hooks and the frame lists still point at it.
            deadComponents_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::Destroy(GameObject& object) {
    if (!object.removed_) {
        // A handle is queued, not a pointer. Asking twice is harmless: by the second entry the
        // handle is stale and is skipped.
        pendingRemovals_.push_back(object.handle_);
    }
}

void World::Destroy(Component& component) {
    if (!component.removed_) {
        pendingComponentRemovals_.push_back(component.handle_);
    }
}

void World::MarkSurvivesLoad(GameObject& object) {
    // Only whole trees survive a load: the mark goes on the root.
    object.transform_->root().gameObject().survivesLoad_ = true;
}

void World::DestroySceneObjects() {
    // Roots returns a copy, and removed objects are not freed here, so the loop holds even when a
    // hook removes a later root; DestroyNow then returns at once.
    for (GameObject* root : Roots()) {
        if (!root->survivesLoad_) {
            DestroyNow(*root);
        }
    }
}

// Carries out the queued removals and then frees what was removed. Call it between passes, not
// from a hook, as it may free the very component whose hook is running.
void World::FlushRemovals() {
    // Removal hooks may ask for further removals; take them all.
    while (!pendingRemovals_.empty() || !pendingComponentRemovals_.empty()) {
        // The queue is emptied before its entries run, so requests made by hooks collect in a
        // fresh one for the next round.
        auto objects = std::move(pendingRemovals_);
        pendingRemovals_.clear();
        for (Handle h : objects) {
            if (GameObject* o = Resolve(h)) {
                DestroyNow(*o);
            }
        }
        auto components = std::move(pendingComponentRemovals_);
        pendingComponentRemovals_.clear();
        for (Handle h : components) {
            // Components of objects removed earlier in this round no longer resolve and are passed
            // over.
            if (Component* c = ResolveComponent(h)) {
                DestroyNow(*c);
            }
        }
    }
    lists_->Compact(); // before the removed are freed
    if (removedSinceFlush_) {
        // Drops move notes of objects that are gone, so the list does not grow with stale handles
        // while nobody takes it.
        moved_.erase(std::remove_if(moved_.begin(), moved_.end(), [this](Handle h) { return !Resolve(h); }),
                     moved_.end());
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->removed_; }),
                       objects_.end());
        removedSinceFlush_ = false;
    }
    // Outside the condition, because removing a single component does not set removedSinceFlush_.
    deadComponents_.clear();
}

// --- activation ----------------------------------------------------------------------

void World::ActivateComponent(Component& c) {
    if (c.removed_) {
        return;
    }
    // Awake runs once, and also for a disabled component as long as its object is active. The flag
    // is set first, so a hook that activates the object again cannot repeat it.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Tested after Awake, which may have disabled or removed the component or deactivated its
    // object.
    if (c.enabled_ && !c.enabledHookCalled_ && !c.removed_ && c.owner_->activeInHierarchy_) {
        c.enabledHookCalled_ = true;
        if (!c.started_) {
            // Queued before OnEnable, so the entry may be out of date after the hook; RunStart
            // checks for that.
            lists_->QueueStart(c);
        }
        c.OnEnable();
    }
}

void World::DeactivateComponent(Component& c) {
    if (c.enabledHookCalled_) {
        c.enabledHookCalled_ = false;
        c.OnDisable();
    }
    // Called even if the component was disabled and got no OnDisable: it reports that the object
    // went inactive. SetEnabled(false) does not call it.
    if (onDeactivated) {
        onDeactivated(c);
    }
}

void World::SetActive(GameObject& object, bool active) {
    if (object.removed_ || object.activeSelf_ == active) {
        object.activeSelf_ = active;
        return;
    }
    object.activeSelf_ = active;
    UpdateActivation(object);
}

void World::OnParentChanged(GameObject& object) { UpdateActivation(object); }

void World::UpdateActivation(GameObject& object) {
    if (object.removed_) {
        return;
    }
    Transform* parent = object.transform_->parent_;
    // An object is active only if it and all its ancestors are. The parent's flag already sums up
    // the ancestors, so one level is enough, provided parents are updated before children.
    bool now = object.inScene_ && !object.template_ && object.activeSelf_ &&
               (parent ? parent->gameObject().activeInHierarchy_ : true);
    if (now != object.activeInHierarchy_) {
        object.activeInHierarchy_ = now;
        for (size_t i = 0; i < object.components_.size(); ++i) {
            if (object.activeInHierarchy_ != now || object.removed_) {
                break; // a hook changed it again; that change delivered its own hooks
            }
            if (now) {
                ActivateComponent(*object.components_[i]);
            } else {
                DeactivateComponent(*object.components_[i]);
            }
        }
    }
    // Children are visited even if nothing changed here; those whose state already fits get no
    // hooks. A child with its own flag off stays inactive when the parent comes on.
    for (GameObject* child : ChildObjects(object)) {
        UpdateActivation(*child);
    }
}

void World::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled || c.removed_) {
        return;
    }
    c.enabled_ = enabled;
    // On an inactive object only the flag changes; ActivateComponent reads it when the object
    // becomes active.
    if (!c.owner_->activeInHierarchy_) {
        return;
    }
    if (enabled) {
        ActivateComponent(c);
    } else if (c.enabledHookCalled_) {
        c.enabledHookCalled_ = false;
        c.OnDisable();
    }
}

// --- lookups -------------------------------------------------------------------------

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->removed_ && o->inScene_ && !o->transform_->parent_) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::vector<GameObject*> World::SceneObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->removed_ && o->inScene_) {
            out.push_back(o.get());
        }
    }
    return out;
}

// A plain name matches an active object at any depth, the earliest made first. With a slash the
// search starts at the roots, so "/HUD" finds only a root called HUD, while "HUD" may find a
// child.
GameObject* World::Find(const std::string& nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        std::string first = nameOrPath.substr(0, slash);
        std::string rest = nameOrPath.substr(slash + 1);
        // A leading "/" anchors the path at the scene root, as does any path here.
        if (first.empty()) {
            if (rest.find('/') != std::string::npos) {
                // "/A/B" is searched again as "A/B", which is already anchored at the roots.
                return Find(rest);
            }
            for (GameObject* root : Roots()) {
                if (root->name_ == rest && root->activeInHierarchy_) {
                    return root;
                }
            }
            return nullptr;
        }
        for (GameObject* root : Roots()) {
            if (root->name_ == first) {
                Transform* t = root->transform_->Find(rest);
                // Each root yields its first match only; if that one is inactive, the search goes
                // on with the next root of the same name.
                if (t && t->gameObject().activeInHierarchy_) {
                    return &t->gameObject();
                }
            }
        }
        return nullptr;
    }
    for (const auto& o : objects_) {
        if (!o->removed_ && o->inScene_ && o->activeInHierarchy_ && o->name_ == nameOrPath) {
            return o.get();
        }
    }
    return nullptr;
}

// Unlike Find, this accepts inactive objects, and a name without a slash matches roots only.
GameObject* World::FindPath(const std::string& path) const {
    auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* root : Roots()) {
        if (root->name_ != first) {
            continue;
        }
        if (slash == std::string::npos) {
            return root;
        }
        if (Transform* t = root->transform_->Find(path.substr(slash + 1))) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects_) {
        if (!o->removed_ && o->inScene_ && o->activeInHierarchy_ && o->tag_ == tag) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->removed_ && o->inScene_ && o->activeInHierarchy_ && o->tag_ == tag) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Builds the path from the object upwards, putting each parent's name in front: "FuelBar",
// "Canvas/FuelBar", "HUD/Canvas/FuelBar".
std::string World::PathOf(const GameObject& object) {
    std::string path = object.name_;
    for (const Transform* t = object.transform_->parent_; t; t = t->parent_) {
        path = t->gameObject().name_ + "/" + path;
    }
    return path;
}

// --- frame hooks ---------------------------------------------------------------------

const std::vector<Component*>& World::MembersOf(const TypeQuery& query) const { return lists_->Members(query); }

template <class Fn>
void World::ForEachStartedComponent(unsigned hook, Fn&& fn) {
    // Components started during the pass are not in the list yet (Start runs before the
    // passes); removed ones stay in it, marked, until the end of the frame.
    const std::vector<Component*>& list = lists_->WithHook(hook);
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Component& c = *list[i];
        // Checked at each component's turn, because a hook earlier in the same pass may have
        // disabled, deactivated or removed it.
        if (c.started_ && c.enabledHookCalled_ && !c.removed_ && c.owner_->activeInHierarchy_) {
            fn(c);
        }
    }
}

void World::RunStart() {
    // Only what was enabled when the pass began: a component added or enabled by a Start starts
    // in the next frame, wherever it sits in the order.
    std::vector<Handle> due;
    for (Component* c : lists_->TakeQueuedStarts()) {
        if (c->started_ || c->removed_ || !c->enabledHookCalled_) {
            continue; // disabled since: its next OnEnable queues it again
        }
        if (!c->owner_->activeInHierarchy_) {
            lists_->QueueStart(*c); // due once its object is active again
            continue;
        }
        // Held as handles, since a Start may remove components that are still waiting.
        due.push_back(c->handle_);
    }
    for (Handle h : due) {
        Component* c = ResolveComponent(h);
        // The same tests again, because an earlier Start may have changed things. They also drop a
        // component queued twice, by being enabled, disabled and enabled again: its second entry
        // finds started_ set.
        if (!c || c->started_ || c->removed_ || !c->enabledHookCalled_) {
            continue;
        }
        if (!c->owner_->activeInHierarchy_) {
            lists_->QueueStart(*c);
            continue;
        }
        // Set and listed before Start is called, so re-enabling from inside Start does not queue
        // the component again, and the update passes that follow can reach it.
        c->started_ = true;
        lists_->AddStarted(*c);
        c->Start();
    }
}

void World::RunFixedUpdate() {
    ForEachStartedComponent(kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
}
void World::RunUpdate() {
    ForEachStartedComponent(kUpdateHook, [](Component& c) { c.Update(); });
}
void World::RunLateUpdate() {
    ForEachStartedComponent(kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
}

} // namespace platform

// --- placement changes -------------------------------------------------------------------

namespace platform {

void World::NoteMoved(GameObject& object) { moved_.push_back(object.handle_); }

void World::TakeMovedObjects(std::vector<Handle>& out) {
    // Swapping hands the caller's emptied buffer to the world, so its storage is reused for the
    // next notes.
    out.clear();
    out.swap(moved_);
    for (Handle h : out) {
        if (GameObject* o = Resolve(h)) {
            // Clearing the flag lets the next move be noted again; while it is set, Moved stays
            // silent. Handles of objects removed since the last flush remain in the output, so
            // callers must expect some that do not resolve.
            o->transform_->moveNoted_ = false;
        }
    }
}

} // namespace platform
