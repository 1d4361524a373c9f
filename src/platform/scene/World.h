// The world owns every scene object and component, hands out handles to them, delivers the
// lifecycle hooks, and carries out removals. One world per engine.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeQuery.h"

namespace platform {

struct TypeInfo;
class ComponentLists;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- making objects ----------------------------------------------------------------
    // A new object not yet in the scene: no hooks until Commit (used by loaders, which must
    // be able to throw a half-built scene away). With `asTemplate` it stays out for good.
    GameObject* CreateDetached(const std::string& name, bool asTemplate = false);
    // Puts detached objects (roots with their trees) into the scene and wakes the active ones.
    void Commit(const std::vector<GameObject*>& roots);
    // Removes detached objects that were never committed, without hooks.
    void Discard(const std::vector<GameObject*>& roots);
    // A new empty object in the scene, woken at once.
    GameObject* Create(const std::string& name);
    Component* AddComponent(GameObject& object, const TypeInfo& type);

    // Copies a tree (a template's or a scene object's) into the scene, with references inside
    // the tree pointing at the copies. The copy's root is named after the original + "(Clone)".
    GameObject* Instantiate(const GameObject& original, std::optional<Vec3> position = std::nullopt,
                            std::optional<Quat> rotation = std::nullopt, Transform* parent = nullptr);
    // The same copy, left detached (templates built from other templates).
    GameObject* CloneDetached(const GameObject& original, bool asTemplate);

    // --- removing ------------------------------------------------------------------
    // Removes the object and its children now: OnDisable/OnDestroy, handles go stale.
    // Memory is released at the end of the frame, so hooks running now stay safe.
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    // Removal at the end of this frame (step 11 of the frame).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void MarkSurvivesLoad(GameObject& object);
    // Removes every scene object that is not marked to survive (scene loads).
    void DestroySceneObjects();
    // Takes effect for removals requested during the frame, and frees removed objects.
    void FlushRemovals();

    // --- activation ----------------------------------------------------------------
    void SetActive(GameObject& object, bool active);
    void SetEnabled(Component& component, bool enabled);
    void OnParentChanged(GameObject& object);

    // --- lookups ------------------------------------------------------------------
    GameObject* Resolve(Handle h) const;
    Component* ResolveComponent(Handle h) const;
    GameObject* Find(const std::string& nameOrPath) const;       // active objects only
    // The object at a scene path "Root/Child", active or not; nullptr if none.
    GameObject* FindPath(const std::string& path) const;
    GameObject* FindWithTag(const std::string& tag) const;       // active objects only
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    std::vector<GameObject*> Roots() const;                      // scene roots, inactive included
    std::vector<GameObject*> SceneObjects() const;               // all scene objects, creation order
    // Components of a class (or of its subclasses) in scene order, from lists the world keeps
    // up to date: the cost is the number of such components, not the size of the scene.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        static_assert(std::is_base_of_v<Component, T>, "FindObjectsOfType looks up components");
        const std::vector<Component*>& members = MembersOf(TypeQuery::Of<T>());
        std::vector<T*> out;
        out.reserve(members.size());
        for (Component* c : members) {
            if (!c->removed_ && (includeInactive || c->owner_->activeInHierarchy_)) {
                out.push_back(static_cast<T*>(c));
            }
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType() const {
        static_assert(std::is_base_of_v<Component, T>, "FindObjectOfType looks up components");
        for (Component* c : MembersOf(TypeQuery::Of<T>())) {
            if (!c->removed_ && c->owner_->activeInHierarchy_) {
                return static_cast<T*>(c);
            }
        }
        return nullptr;
    }
    // Scene path "Root/Child" of an object.
    static std::string PathOf(const GameObject& object);
    size_t ObjectCount() const { return objects_.size(); }

    // --- placement changes ----------------------------------------------------------
    // The objects whose placement a watcher cares about (Transform::WatchMoves) that were
    // moved, turned, scaled or reparented, or put on another layer, since the last call: each
    // once, in the order it first moved. What moved with a parent is not noted on its own; the
    // taker looks below what it is given. The list empties.
    void TakeMovedObjects(std::vector<Handle>& out);

    // --- frame hooks --------------------------------------------------------------
    void RunStart();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();

    // Called when a behaviour stops receiving hooks because its object went inactive or was
    // removed: the engine ends its routines there.
    std::function<void(Component&)> onDeactivated;
    std::function<void(GameObject&)> onRemoved;

private:
    friend class Transform;
    void NoteMoved(GameObject& object);

    struct ObjectSlot {
        GameObject* object = nullptr;
        uint32_t generation = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 0;
    };

    Handle AllocateObjectSlot(GameObject* o);
    Handle AllocateComponentSlot(Component* c);
    void ReleaseComponentSlot(Component& c);
    Component* Attach(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type);
    void Wake(GameObject& object);                  // the tree's objects that became active
    void UpdateActivation(GameObject& object);      // recompute the tree, deliver hooks
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void RemoveTree(GameObject& object, bool hooks);
    GameObject* CloneTree(const GameObject& src, CloneMap& map, bool asTemplate);
    template <class Fn>
    void ForEachStartedComponent(unsigned hook, Fn&& fn);
    const std::vector<Component*>& MembersOf(const TypeQuery& query) const;

    std::vector<ObjectSlot> objectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeObjectSlots_, freeComponentSlots_;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order; scene, detached, templates
    std::vector<std::unique_ptr<Component>> deadComponents_; // removed alone, freed at flush
    std::vector<Handle> pendingRemovals_;
    std::vector<Handle> pendingComponentRemovals_;
    bool removedSinceFlush_ = false;
    uint64_t nextOrder_ = 0;
    std::unique_ptr<ComponentLists> lists_; // kept up to date by everything that adds or removes
    std::vector<Handle> moved_;
};

} // namespace platform
