// Builds scene objects from data files: scenes (a list of object trees) and templates (one
// tree each, built once and kept as originals for copies). Nothing it builds enters the
// scene until the whole file has been read without error; a bad file is reported with the
// file, the object path, the component and the field, and everything built from it is thrown away.
//
// Object:   {"name", "tag", "layer", "active", "position", "rotation", "scale",
//            "components": [{"type": "Class", "enabled": true, "field": value, …}],
//            "children": [objects…]}
// Instance: {"template": "Player1", "name"?, …object keys…,
//            "overrides": {"Child/Path": {"active"?, …, "Class": {"field": value}}}}
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/reflect/Json.h"
#include "platform/scene/Handle.h"

namespace platform {

class Content;
class GameObject;
class World;

class SceneLoader {
public:
    SceneLoader(World& world, Content& content) : world_(world), content_(content) {}

    // The scene's root objects, detached; nullopt when the file has errors (all logged).
    std::optional<std::vector<GameObject*>> BuildScene(const std::string& sceneName);
    // The same from a document in memory; `label` stands for the file name in errors.
    std::optional<std::vector<GameObject*>> BuildSceneJson(const Json& document, const std::string& label);
    // A template's original, built on first use and kept across scene loads.
    GameObject* Template(const std::string& name);
    std::vector<std::string> TemplateNames() const;

    // Errors of the last build, as logged.
    const std::vector<std::string>& LastErrors() const { return lastErrors_; }
    // Errors of templates asked for by name (copied at run time) since the list was last
    // cleared: a game that copies a broken template gets nothing, and its caller should hear why.
    const std::vector<std::string>& TemplateErrors() const { return templateErrors_; }
    void ClearTemplateErrors() { templateErrors_.clear(); }
    void AddTemplateError(std::string error) { templateErrors_.push_back(std::move(error)); }

private:
    class FileContext;
    GameObject* BuildObject(const Json& j, FileContext& ctx, const std::string& parentPath, bool asTemplate);
    void ApplyObjectKeys(GameObject& o, const Json& j, FileContext& ctx, const std::string& path, bool asTemplate,
                         bool isInstance);
    void ApplyComponents(GameObject& o, const Json& list, FileContext& ctx, const std::string& path);
    void ApplyFields(class Component& c, const Json& fields, FileContext& ctx, const std::string& path,
                     bool skipTypeKeys);
    void ApplyOverrides(GameObject& root, const Json& overrides, FileContext& ctx, const std::string& path);
    GameObject* BuildTemplate(const std::string& name, std::vector<std::string>& errors);

    World& world_;
    Content& content_;
    std::map<std::string, Handle> templates_;
    std::set<std::string> building_; // templates being built, to refuse cycles
    std::vector<std::string> lastErrors_;
    std::vector<std::string> templateErrors_;
};

// Scene and template names are plain names: letters, digits, '_', '-', ' ' and '.', not starting with '.'.
bool IsValidContentName(const std::string& name);

} // namespace platform
