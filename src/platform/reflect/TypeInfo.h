// What the engine knows about a component class by name: how to make one, its fields
// (for data files, copies and the driver), its methods callable by name (delayed calls,
// routines, tween callbacks, buttons) and its static fields.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/reflect/Json.h"
#include "platform/reflect/LoadContext.h"
#include "platform/time/Routine.h"

namespace platform {

class Component;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<std::string(Component&, const Json&, LoadContext*)> fromJson;
    std::function<Json(const Component&)> toJson;
    std::function<void(Component&, const Component&, const CloneMap&)> copy;
};

struct StaticFieldInfo {
    std::string name;
    std::string typeName;
    std::function<std::string(const Json&)> fromJson;
    std::function<Json()> toJson;
};

struct MethodInfo {
    std::string name;
    bool takesArgument = false;
    bool isRoutine = false;
    // Plain methods: runs it; returns "" or why the argument did not fit.
    std::function<std::string(Component&, const Json& arg)> call;
    // Routines: makes the coroutine (not yet run); `error` receives why the argument did not fit.
    std::function<Routine(Component&, const Json& arg, std::string& error)> start;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for engine-made types (Transform)
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticFieldInfo> statics;

    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    const StaticFieldInfo* FindStatic(const std::string& n) const;
};

} // namespace platform
