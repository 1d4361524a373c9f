// The registry of component classes by name. Each subsystem registers its classes with
// one explicit call (no static initialisers), e.g. RegisterCoreBehaviours(registry).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/reflect/Registrar.h"
#include "platform/reflect/TypeInfo.h"

namespace platform {

class TypeRegistry {
public:
    static TypeRegistry& Global();

    // Registers T under `name` and runs T::Reflect. Registering a class again is a no-op,
    // so registration functions may be called more than once.
    template <class T>
    TypeInfo& Register(const std::string& name) {
        if (auto* existing = FindMutable(typeid(T))) {
            return *existing;
        }
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        info->frameHooks = FrameHooksOf<T>();
        Registrar<T> r(*info);
        if constexpr (HasReflect<T>::value) {
            T::Reflect(r);
        }
        return Add(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Of() const {
        return Find(typeid(T));
    }
    std::vector<const TypeInfo*> All() const;

    // "Class.field" → the static field, or nullptr.
    const StaticFieldInfo* FindStatic(const std::string& qualified) const;

private:
    // A class that does not declare a hook (nor any base between it and Component) names
    // Component's own, empty one. An override that cannot be named from here counts as one.
    template <class M>
    static constexpr bool IsComponentHook = std::is_same_v<M, void (Component::*)()>;
    template <class T, class = void>
    struct KeepsFixedUpdate : std::false_type {};
    template <class T>
    struct KeepsFixedUpdate<T, std::enable_if_t<IsComponentHook<decltype(&T::FixedUpdate)>>> : std::true_type {};
    template <class T, class = void>
    struct KeepsUpdate : std::false_type {};
    template <class T>
    struct KeepsUpdate<T, std::enable_if_t<IsComponentHook<decltype(&T::Update)>>> : std::true_type {};
    template <class T, class = void>
    struct KeepsLateUpdate : std::false_type {};
    template <class T>
    struct KeepsLateUpdate<T, std::enable_if_t<IsComponentHook<decltype(&T::LateUpdate)>>> : std::true_type {};
    template <class T>
    static constexpr unsigned FrameHooksOf() {
        return (KeepsFixedUpdate<T>::value ? 0u : unsigned(kFixedUpdateHook)) |
               (KeepsUpdate<T>::value ? 0u : unsigned(kUpdateHook)) |
               (KeepsLateUpdate<T>::value ? 0u : unsigned(kLateUpdateHook));
    }

    template <class T, class = void>
    struct HasReflect : std::false_type {};
    template <class T>
    struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<Registrar<T>&>()))>> : std::true_type {};

    TypeInfo* FindMutable(std::type_index type);
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

} // namespace platform
