// Making and removing objects from behaviours: template copies, removal now or later,
// surviving scene loads. All of them act on the current engine.
#pragma once

#include <optional>
#include <string>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

// A copy of an object or template tree; references inside the tree point at the copies.
GameObject* Instantiate(const GameObject& original, std::optional<Vec3> position = std::nullopt,
                        std::optional<Quat> rotation = std::nullopt, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation);
// A template's original by name (built on first use); changes to it carry into later copies.
GameObject* LoadTemplate(const std::string& name);
// For a template that was built but that the game cannot use (it lacks what the copy needs):
// logged, and reported with the templates that failed to build (Engine::TemplateErrors).
void ReportUnusableTemplate(const std::string& name, const std::string& why);
// Removed at the end of this frame, or after `delaySeconds` of game time.
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);
// Removed now: hooks run and handles go stale at once.
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);

World& CurrentWorld();
// The first active component of a type in the scene, or nullptr; all of them, optionally
// with those on inactive objects.
template <class T>
T* FindObjectOfType() {
    return CurrentWorld().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return CurrentWorld().template FindObjectsOfType<T>(includeInactive);
}

} // namespace platform
