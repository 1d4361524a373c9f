// What the engine knows about a component class by name: how to make one, its fields
// (for data files, copies and the driver), its methods callable by name (delayed calls,
// routines, tween callbacks, buttons) and its static fields.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/reflect/Json.h"
#include "platform/reflect/LoadContext.h"
#include "platform/time/Routine.h"

namespace platform {

class Component;

// Per-frame hooks of a component class, as bits of TypeInfo::frameHooks.
enum FrameHook : unsigned { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

struct FieldInfo {
    std::string name;
    std::string typeName;
    // Plain function pointers, made per field by the registrar: a std::function per field
    // would bring its own wrapper code and type name, some 700 KB of a browser download.
    std::string (*fromJson)(Component&, const Json&, LoadContext*) = nullptr;
    Json (*toJson)(const Component&) = nullptr;
    void (*copy)(Component&, const Component&, const CloneMap&) = nullptr;
    // Numbers that size memory or work (counts, rates) carry the range they may take; a value
    // outside it is refused before it is stored.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();

    // Reads `value` into the field of `c`: "" or why it was refused.
    std::string Set(Component& c, const Json& value, LoadContext* ctx) const;
};

struct StaticFieldInfo {
    std::string name;
    std::string typeName;
    std::string (*fromJson)(const Json&) = nullptr;
    Json (*toJson)() = nullptr;
};

struct MethodInfo {
    std::string name;
    bool takesArgument = false;
    bool isRoutine = false;
    // Plain methods: runs it; returns "" or why the argument did not fit.
    std::string (*call)(Component&, const Json& arg) = nullptr;
    // Routines: makes the coroutine (not yet run); `error` receives why the argument did not fit.
    Routine (*start)(Component&, const Json& arg, std::string& error) = nullptr;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::unique_ptr<Component> (*create)() = nullptr; // none for engine-made types (Transform)
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticFieldInfo> statics;
    // Which per-frame hooks (FrameHook bits) the class overrides; the world calls only those.
    // Types made without TypeRegistry::Register keep all bits, which is always safe.
    unsigned frameHooks = ~0u;

    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    const StaticFieldInfo* FindStatic(const std::string& n) const;
};

} // namespace platform
