// A component lives on a scene object and receives the engine's hooks. Game behaviours
// derive from Behaviour; engine services (renderers, bodies, sources…) derive from Component.
//
// Hook order for an object that becomes active: Awake and OnEnable per component, in
// component order; Start once before the first Update; each frame FixedUpdate (per physics
// step), Update, LateUpdate; OnDisable when disabled or deactivated; OnDestroy on removal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/reflect/Json.h"
#include "platform/reflect/LoadContext.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Ref.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
class World;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;
    const TypeInfo& Type() const { return *type_; }
    Handle handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not removed.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // --- hooks ---------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts, called after the physics step that found them (never inside it).
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Called on a fresh copy after its registered fields were copied from `original`; engine
    // components with state that is not a registered field copy it here.
    virtual void CopyInternals(const Component& original, const CloneMap& map) {}

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    friend class ComponentLists;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Handle handle_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledHookCalled_ = false; // OnEnable delivered and not yet matched by OnDisable
    bool removed_ = false;
    bool startQueued_ = false; // waiting in the world's list of components due to Start
    uint64_t order_ = 0;       // when it was attached: its place among its object's components
};

} // namespace platform
