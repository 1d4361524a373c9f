// A reference to a scene object or a component that never dangles: it holds a handle and
// reads as null once the target is removed. Fields, global instances and callbacks hold
// these instead of raw pointers.
#pragma once

#include <type_traits>

#include "platform/scene/Handle.h"

namespace platform {

class GameObject;
class Component;

GameObject* ResolveObjectHandle(Handle h);
Component* ResolveComponentHandle(Handle h);
Handle HandleOfObject(const GameObject* object);
Handle HandleOfComponent(const Component* component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }

    T* get() const {
        if (!handle_) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return ResolveObjectHandle(handle_);
        } else {
            return static_cast<T*>(ResolveComponentHandle(handle_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    Handle handle() const { return handle_; }

private:
    void Set(T* target) {
        if (!target) {
            handle_ = {};
        } else if constexpr (std::is_same_v<T, GameObject>) {
            handle_ = HandleOfObject(target);
        } else {
            handle_ = HandleOfComponent(target);
        }
    }

    Handle handle_;
};

} // namespace platform
