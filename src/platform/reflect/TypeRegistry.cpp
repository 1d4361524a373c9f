/*
 * Owns the component type descriptions and finds them by name or by C++ type. Add stores each one
 * in types_, while both maps hold plain pointers to it. Nothing here removes an entry, so pointers
 * handed out stay good as the registry grows.
 */
#include "platform/reflect/TypeRegistry.h"

#include "platform/log/Log.h"

namespace platform {

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

TypeInfo* TypeRegistry::FindMutable(std::type_index type) {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) {
        out.push_back(t.get());
    }
    return out;
}

const StaticFieldInfo* TypeRegistry::FindStatic(const std::string& qualified) const {
    // Splits at the last dot, so "A.B.c" looks for field c of class A.B.
    auto dot = qualified.rfind('.');
    if (dot == std::string::npos) {
        return nullptr;
    }
    const TypeInfo* type = Find(qualified.substr(0, dot));
    return type ? type->FindStatic(qualified.substr(dot + 1)) : nullptr;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& ref = *info;
    if (byName_.count(ref.name)) {
        LogError("two component classes registered as \"" + ref.name + "\"");
    }
    // A repeated name now finds the newer class; the older one is still reached by its type.
    byName_[ref.name] = &ref;
    byType_[ref.cppType] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

} // namespace platform
