/*
 * Turns scene and template JSON into detached object trees, all or nothing per file. BuildScene
 * and BuildTemplate check the name, read the file and pass its objects to BuildObject, which
 * clones a template or creates a new object, then applies keys, components, overrides and, by
 * recursion, children. Problems are gathered in the file's FileContext instead of stopping the
 * read, so one pass can report many. References are deferred into the same context and resolved
 * once the trees stand. If there were errors the trees are discarded; a template that succeeds is
 * cached by handle for later instances.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <functional>

#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/reflect/LoadContext.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

// Names become part of a file path, so separators have to be refused: "Level 1.b" passes,
// "ui/Title" and ".hidden" do not. The ranges are spelled out, which keeps the answer independent
// of the locale.
bool IsValidContentName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ' ' || c == '.';
    });
}

// One file being read: its objects so far, the references still to resolve, its errors.
class SceneLoader::FileContext final : public LoadContext {
public:
    FileContext(SceneLoader& loader, std::string label, bool templateFile)
        : loader_(loader), label_(std::move(label)), templateFile_(templateFile) {}

    // Stores the resolver with the place being read now, because where_ will have moved on to
    // other fields by the time it runs. A resolver returns an empty string on success, otherwise
    // the message to report.
    void Defer(std::function<std::string()> resolve) override { deferred_.push_back({where_, std::move(resolve)}); }

    // In a scene the first segment picks a root and the rest is looked up below it:
    // "Canvas/Panel/Title" gives root "Canvas", then "Panel/Title". Roots may share a name, so a
    // miss below one goes on to the next.
    GameObject* ResolvePath(const std::string& path) override {
        if (templateFile_) {
            // Paths in a template are relative to its root; "" is the root itself.
            if (roots.empty()) {
                return nullptr;
            }
            if (path.empty() || path == ".") {
                return roots.front();
            }
            Transform* t = roots.front()->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->name() != first) {
                continue;
            }
            if (slash == std::string::npos) {
                return root;
            }
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
        return nullptr;
    }

    GameObject* ResolveTemplate(const std::string& name) override { return loader_.Template(name); }

    void Error(const std::string& where, const std::string& message) {
        errors.push_back(label_ + ": " + where + (where.empty() ? "" : ": ") + message);
    }
    void SetWhere(std::string where) { where_ = std::move(where); }
    // A field that failed to read may have deferred references into storage it has thrown away
    // (an array read into a temporary): those are dropped with it.
    size_t DeferredCount() const { return deferred_.size(); }
    // Can only shrink the list: without the min, a count above the present size would make resize
    // append empty functions, and calling one throws.
    void DropDeferredFrom(size_t count) { deferred_.resize(std::min(count, deferred_.size())); }
    void ResolveDeferred() {
        // Resolving can read templates, which may defer more; index, never iterate.
        for (size_t i = 0; i < deferred_.size(); ++i) {
            std::string err = deferred_[i].second();
            if (!err.empty()) {
                Error(deferred_[i].first, err);
            }
        }
        deferred_.clear();
    }

    std::vector<GameObject*> roots;
    std::vector<std::string> errors;

private:
    SceneLoader& loader_;
    std::string label_;
    bool templateFile_;
    std::string where_;
    std::vector<std::pair<std::string, std::function<std::string()>>> deferred_;
};

namespace {
std::string ObjectWhere(const std::string& path) { return "object \"" + path + "\""; }
std::string ComponentWhere(const std::string& path, const std::string& type) {
    return ObjectWhere(path) + ", component " + type;
}
std::string FieldWhere(const std::string& path, const std::string& type, const std::string& field) {
    return ComponentWhere(path, type) + ", field \"" + field + "\"";
}
} // namespace

std::optional<std::vector<GameObject*>> SceneLoader::BuildScene(const std::string& sceneName) {
    lastErrors_.clear();
    if (!IsValidContentName(sceneName)) {
        lastErrors_.push_back("scene name \"" + sceneName + "\" is not a valid name");
        LogError(lastErrors_.back());
        return std::nullopt;
    }
    std::string error;
    const std::string rel = "scenes/" + sceneName + ".json";
    auto doc = content_.ReadJson(rel, error);
    if (!doc) {
        lastErrors_.push_back(error);
        LogError(error);
        return std::nullopt;
    }
    return BuildSceneJson(*doc, content_.Directory() + "/" + rel);
}

std::optional<std::vector<GameObject*>> SceneLoader::BuildSceneJson(const Json& document, const std::string& label) {
    lastErrors_.clear();
    FileContext ctx(*this, label, false);
    const Json* objects = nullptr;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        ctx.Error("", "expected {\"objects\": [...]}");
    } else {
        objects = &document["objects"];
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (it.key() != "objects") {
                ctx.Error("", "unknown key \"" + it.key() + "\"");
            }
        }
    }
    if (objects) {
        for (const auto& j : *objects) {
            // A null result has already recorded its error in ctx, so the loop carries on and
            // reports faults in later objects too.
            if (GameObject* o = BuildObject(j, ctx, "", false)) {
                ctx.roots.push_back(o);
            }
        }
        // Waits until the roots are all in ctx.roots, so an object may refer to one that comes
        // later in the file.
        ctx.ResolveDeferred();
    }
    if (!ctx.errors.empty()) {
        // Only the scene's own trees go; templates finished on the way stay in templates_ for the
        // next build.
        world_.Discard(ctx.roots);
        for (const auto& e : ctx.errors) {
            LogError(e);
        }
        // Templates built on the way have added their own errors already.
        lastErrors_.insert(lastErrors_.end(), ctx.errors.begin(), ctx.errors.end());
        return std::nullopt;
    }
    return ctx.roots;
}

// The cache holds handles, so an original that no longer exists resolves to null; its entry is
// dropped and the file read again. Failures are not cached: each request for a broken template
// reads and reports it anew.
GameObject* SceneLoader::Template(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        if (GameObject* o = world_.Resolve(it->second)) {
            return o;
        }
        templates_.erase(it);
    }
    std::vector<std::string> errors;
    GameObject* o = BuildTemplate(name, errors);
    for (const auto& e : errors) {
        LogError(e);
    }
    // The two lists live differently: lastErrors_ is emptied at the next scene build,
    // templateErrors_ stays until ClearTemplateErrors.
    lastErrors_.insert(lastErrors_.end(), errors.begin(), errors.end());
    templateErrors_.insert(templateErrors_.end(), errors.begin(), errors.end());
    return o;
}

std::vector<std::string> SceneLoader::TemplateNames() const {
    std::vector<std::string> out;
    for (const auto& [name, h] : templates_) {
        out.push_back(name);
    }
    return out;
}

GameObject* SceneLoader::BuildTemplate(const std::string& name, std::vector<std::string>& errors) {
    if (!IsValidContentName(name)) {
        errors.push_back("template name \"" + name + "\" is not a valid name");
        return nullptr;
    }
    // templates_ gets its entry only at the end, so a template still being read is caught here. If
    // A holds an instance of B and B one of A, the second request for A misses the cache, meets A
    // in building_ and is refused instead of recursing without end.
    if (building_.count(name)) {
        errors.push_back("template \"" + name + "\" contains itself");
        return nullptr;
    }
    std::string error;
    const std::string rel = "templates/" + name + ".json";
    auto doc = content_.ReadJson(rel, error);
    if (!doc) {
        errors.push_back(error);
        return nullptr;
    }
    if (doc->is_object() && !doc->contains("name")) {
        (*doc)["name"] = name; // errors inside name the object as copies will be named
    }
    building_.insert(name);
    FileContext ctx(*this, content_.Directory() + "/" + rel, true);
    GameObject* root = BuildObject(*doc, ctx, "", true);
    if (root) {
        root->SetName(name); // copies and references know a template by its file name
        ctx.roots.push_back(root);
        ctx.ResolveDeferred();
    }
    // Erased only after the deferred references are resolved, so a request for this template from
    // one of them is refused too. It must also happen on failure, or later tries would be reported
    // as cycles.
    building_.erase(name);
    // BuildObject records an error whenever it returns null, so past this check root is not null.
    if (!ctx.errors.empty()) {
        world_.Discard(ctx.roots);
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    templates_[name] = root->handle();
    return root;
}

// parentPath is empty for a root and otherwise ends in "/", so the name can be appended directly:
// "Canvas/" and "Panel" give "Canvas/Panel". The path serves error messages only.
GameObject* SceneLoader::BuildObject(const Json& j, FileContext& ctx, const std::string& parentPath, bool asTemplate) {
    if (!j.is_object()) {
        ctx.Error(parentPath.empty() ? "" : ObjectWhere(parentPath), "expected an object, got " + DescribeJson(j));
        return nullptr;
    }
    // Later choices overwrite earlier ones: {"template": "Player1"} is named "Player1", adding
    // "name": "Hero" makes it "Hero", and with neither it stays "GameObject".
    std::string name = "GameObject";
    if (auto it = j.find("template"); it != j.end() && it->is_string()) {
        name = it->get<std::string>(); // an instance is named after its template unless named
    }
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            ctx.Error(ObjectWhere(parentPath + "?"), "name: expected a string, got " + DescribeJson(*it));
        }
    }
    GameObject* o = nullptr;
    bool isInstance = false;
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(ObjectWhere(parentPath + name), "template: expected a template name");
            return nullptr;
        }
        const std::string templateName = it->get<std::string>();
        GameObject* original = Template(templateName);
        if (!original) {
            ctx.Error(ObjectWhere(parentPath + name), "template \"" + templateName + "\" could not be built");
            return nullptr;
        }
        // asTemplate follows the file being built, not the original, so an instance inside a scene
        // file is an ordinary object while one inside a template file belongs to that template.
        o = world_.CloneDetached(*original, asTemplate);
        o->SetName(name);
        isInstance = true;
    } else {
        o = world_.CreateDetached(name, asTemplate);
    }
    const std::string path = parentPath + name;
    ApplyObjectKeys(*o, j, ctx, path, asTemplate, isInstance);
    return o;
}

void SceneLoader::ApplyObjectKeys(GameObject& o, const Json& j, FileContext& ctx, const std::string& path,
                                  bool asTemplate, bool isInstance) {
    const std::string where = ObjectWhere(path);
    // Parses into a local and applies it only on success, so a bad vector leaves the object's
    // present value alone.
    auto vec3 = [&](const Json& v, const char* key, auto apply) {
        Vec3 out;
        auto err = FieldTraits<Vec3>::FromJson(out, v, nullptr);
        if (err.empty()) {
            apply(out);
        } else {
            ctx.Error(where, std::string(key) + ": " + err);
        }
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "name" || key == "template") {
            continue;
        } else if (key == "tag") {
            if (v.is_string()) {
                o.SetTag(v.get<std::string>());
            } else {
                ctx.Error(where, "tag: expected a string, got " + DescribeJson(v));
            }
        } else if (key == "layer") {
            // -1 means not found, and every failure ends there: an unknown name, an integer that
            // does not convert, or a value of another type such as true or 2.5. The range check
            // then reports them all alike, together with integers outside 0 to 31.
            int layer = -1;
            if (v.is_string()) {
                layer = content_.LayerIndex(v.get<std::string>());
            } else if (v.is_number_integer() && !FieldTraits<int>::FromJson(layer, v, nullptr).empty()) {
                layer = -1;
            }
            if (layer < 0 || layer > 31) {
                ctx.Error(where, "layer: unknown layer " + DescribeJson(v));
            } else {
                o.SetLayer(layer);
            }
        } else if (key == "active") {
            if (v.is_boolean()) {
                o.SetActive(v.get<bool>());
            } else {
                ctx.Error(where, "active: expected true or false, got " + DescribeJson(v));
            }
        } else if (key == "position") {
            vec3(v, "position", [&](Vec3 p) { o.transform().SetLocalPosition(p); });
        } else if (key == "rotation") {
            vec3(v, "rotation", [&](Vec3 e) { o.transform().SetLocalEulerAngles(e); });
        } else if (key == "scale") {
            vec3(v, "scale", [&](Vec3 s) { o.transform().SetLocalScale(s); });
        } else if (key == "components") {
            ApplyComponents(o, v, ctx, path);
        } else if (key == "children") {
            if (!v.is_array()) {
                ctx.Error(where, "children: expected an array");
                continue;
            }
            for (const auto& child : v) {
                // A child that fails is left out here, but its recorded error makes the whole file
                // fail in the end.
                if (GameObject* c = BuildObject(child, ctx, path + "/", asTemplate)) {
                    c->transform().SetParent(&o.transform(), false);
                }
            }
        } else if (key == "overrides" && isInstance) {
            // Without a template this branch is not taken, and "overrides" is reported as an
            // unknown key.
            ApplyOverrides(o, v, ctx, path);
        } else {
            ctx.Error(where, "unknown key \"" + key + "\"");
        }
    }
}

void SceneLoader::ApplyComponents(GameObject& o, const Json& list, FileContext& ctx, const std::string& path) {
    if (!list.is_array()) {
        ctx.Error(ObjectWhere(path), "components: expected an array");
        return;
    }
    for (const auto& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Error(ObjectWhere(path), "components: each needs a \"type\", got " + DescribeJson(cj));
            continue;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Global().Find(typeName);
        // A type registered without a create function cannot be made from data, so it is reported
        // like an unknown one.
        if (!type || !type->create) {
            ctx.Error(ObjectWhere(path), "unknown component \"" + typeName + "\"");
            continue;
        }
        Component* c = world_.AddComponent(o, *type);
        if (c) {
            ApplyFields(*c, cj, ctx, path, true);
        }
    }
}

// skipTypeKeys is true for entries of "components", where "type" names the class. In overrides the
// class is already the key, so "type" is looked up there like any other field.
void SceneLoader::ApplyFields(Component& c, const Json& fields, FileContext& ctx, const std::string& path,
                              bool skipTypeKeys) {
    const TypeInfo& type = c.Type();
    if (!fields.is_object()) {
        ctx.Error(ComponentWhere(path, type.name), "expected an object of fields, got " + DescribeJson(fields));
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (skipTypeKeys && key == "type") {
            continue;
        }
        // Handled before the field table, so "enabled" works for every component type without
        // being declared as a field.
        if (key == "enabled") {
            if (it->is_boolean()) {
                c.SetEnabled(it->get<bool>());
            } else {
                ctx.Error(FieldWhere(path, type.name, key), "expected true or false, got " + DescribeJson(*it));
            }
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            ctx.Error(FieldWhere(path, type.name, key), "unknown field");
            continue;
        }
        // Must come before Set, since Defer copies this place for errors found later.
        ctx.SetWhere(FieldWhere(path, type.name, key));
        // If 5 references are waiting and an array field defers 3 more before a bad element fails
        // it, the list goes back to 5, and no resolver is left writing into the discarded array.
        const size_t deferredBefore = ctx.DeferredCount();
        std::string err = field->Set(c, it.value(), &ctx);
        if (!err.empty()) {
            ctx.DropDeferredFrom(deferredBefore);
            ctx.Error(FieldWhere(path, type.name, key), err);
        }
    }
}

// Each key is a path below the instance's root, with "" for the root itself. Inside an entry, the
// names in objectKeys set the object, and any other key must be the class of a component it
// already has; overrides add neither components nor children.
void SceneLoader::ApplyOverrides(GameObject& root, const Json& overrides, FileContext& ctx, const std::string& path) {
    if (!overrides.is_object()) {
        ctx.Error(ObjectWhere(path), "overrides: expected an object keyed by child path");
        return;
    }
    static const std::set<std::string> objectKeys = {"active", "tag", "layer", "position", "rotation", "scale"};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& rel = it.key();
        GameObject* target = &root;
        if (!rel.empty()) {
            Transform* t = root.transform().Find(rel);
            if (!t) {
                ctx.Error(ObjectWhere(path), "overrides: no child \"" + rel + "\"");
                continue;
            }
            target = &t->gameObject();
        }
        const std::string targetPath = rel.empty() ? path : path + "/" + rel;
        if (!it->is_object()) {
            ctx.Error(ObjectWhere(targetPath), "overrides: expected an object");
            continue;
        }
        // Collects the object keys so that ApplyObjectKeys can check them as it does for a normal
        // entry; they take effect after the component fields.
        Json props = Json::object();
        for (auto kv = it->begin(); kv != it->end(); ++kv) {
            if (objectKeys.count(kv.key())) {
                props[kv.key()] = kv.value();
                continue;
            }
            Component* c = target->GetComponent(kv.key());
            if (!c) {
                ctx.Error(ObjectWhere(targetPath), "overrides: no component \"" + kv.key() + "\"");
                continue;
            }
            ApplyFields(*c, kv.value(), ctx, targetPath, false);
        }
        ApplyObjectKeys(*target, props, ctx, targetPath, target->isTemplate(), false);
    }
}

} // namespace platform
