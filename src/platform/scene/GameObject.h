// A scene object: a name, a tag, a layer, an active flag, a transform and components.
// Objects are made by scene loads, templates (Instantiate) or Create, and owned by the world;
// hold them through Ref<GameObject> when they may be removed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace platform {

struct TypeInfo;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Handle handle() const { return handle_; }
    bool removed() const { return removed_; }
    // A template's original, kept out of the scene: never active, never found.
    bool isTemplate() const { return template_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) {
                out.push_back(t);
            }
        }
        return out;
    }
    // Depth first from this object; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) {
            return nullptr;
        }
        if (auto* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform_->Children()) {
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            if (auto* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    Component* GetComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Adds a component of a registered class; it is woken at once if the object is active.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

    // --- lookups in the active scene ---------------------------------------------------
    // An active object by name, or by path "Root/Child/Grandchild"; nullptr if none.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    // A new empty object at the scene root, active.
    static GameObject* Create(const std::string& name);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class ComponentLists;
    GameObject() = default;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) {
            return;
        }
        for (auto* c : GetComponents<T>()) {
            out.push_back(c);
        }
        for (Transform* child : transform_->Children()) {
            child->gameObject().CollectInChildren(out, includeInactive);
        }
    }

    World* world_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool removed_ = false;
    bool template_ = false;
    bool survivesLoad_ = false;
    bool inScene_ = false; // committed to the scene (false while a load is being built)
    Handle handle_;
    uint64_t order_ = 0; // when it was made: its place in the scene's order
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::AddComponent() {
    const TypeInfo* type = TypeRegistry::Global().Of<T>();
    if (!type) {
        type = &TypeRegistry::Global().Register<T>(typeid(T).name());
    }
    return static_cast<T*>(AddComponent(*type));
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

} // namespace platform
