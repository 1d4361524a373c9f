// What reading a field from data needs beyond the value itself: references between objects
// are paths, resolved once every object of the file exists, and object copies remap them.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace platform {

class GameObject;
class Component;

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Runs `resolve` once all objects exist; it returns an error text, or "" when fine.
    virtual void Defer(std::function<std::string()> resolve) = 0;
    // The object at a path ("HUD/Canvas/FuelBar") of the file being read; nullptr if none.
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    // The original of a template by name, built on first use; nullptr if it cannot be.
    virtual GameObject* ResolveTemplate(const std::string& name) = 0;
};

// Old object or component → its copy, for references inside a copied tree.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

} // namespace platform
