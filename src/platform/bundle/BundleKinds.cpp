/*
 * Holds the ordered table of bundle kinds, with the built-in material kind as its first member,
 * and the JSON walks used to find what a template refers to. Bundle looks kinds up to validate and
 * apply entries, and CollectBundleEntries calls their collect functions. Since the constructor
 * adds materials, they are applied before any kind registered later.
 */
#include "platform/bundle/BundleKinds.h"

#include "platform/assets/Assets.h"
#include "platform/data/Content.h"
#include "platform/render/Material.h"

#include <set>

namespace platform {

namespace {

// Library assets are shared by name with the game: a material the game already has is kept
// as it is (the bundle was made from the same content, and renderers hold it already), so
// only new names are added, and only those are taken back out.
BundleKind MaterialKind() {
    BundleKind kind;
    kind.name = "material";
    kind.validate = [](const std::string& name, const Json& document) {
        // A throwaway object, so that checking leaves the registry untouched; the reader's message
        // is the result.
        Material m;
        m.name = name;
        return ReadMaterialJson(m, document);
    };
    kind.apply = [](const std::string& name, const Json& document, std::function<void()>& undo,
                    std::string& error) {
        auto& registry = AssetRegistry<Material>::Global();
        if (registry.Has(name)) {
            // undo stays empty here, so a rollback cannot remove a material the bundle did not
            // add.
            return true;
        }
        auto m = std::make_shared<Material>();
        m->name = name;
        error = ReadMaterialJson(*m, document);
        if (!error.empty()) {
            return false;
        }
        registry.Add(name, m);
        // The name is captured by value because the undo may run long after this call's reference
        // is gone.
        undo = [name] { AssetRegistry<Material>::Global().Remove(name); };
        return true;
    };
    kind.collect = [](const Json& templateDocument, const Content& content) {
        std::vector<std::pair<std::string, Json>> out;
        std::string error;
        auto doc = content.ReadJson("materials.json", error);
        // A missing or malformed materials.json yields no entries, and the error text is not
        // passed on.
        if (!doc || !doc->is_object() || !doc->contains("materials") || !(*doc)["materials"].is_object()) {
            return out;
        }
        const Json& materials = (*doc)["materials"];
        std::set<std::string> seen;
        ForEachJsonString(templateDocument, [&](const std::string& s) {
            // Any string equal to a material name counts, whatever field it stands in, so a chance
            // match adds a material that is not needed.
            if (materials.contains(s) && seen.insert(s).second) {
                out.emplace_back(s, materials[s]);
            }
        });
        return out;
    };
    return kind;
}

} // namespace

BundleKinds& BundleKinds::Global() {
    static BundleKinds kinds;
    return kinds;
}

BundleKinds::BundleKinds() {
    kinds_.push_back(MaterialKind());
}

void BundleKinds::Register(BundleKind kind) {
    for (auto& k : kinds_) {
        if (k.name == kind.name) {
            // Assigning in place keeps the position, and with it the order of application.
            k = std::move(kind);
            return;
        }
    }
    kinds_.push_back(std::move(kind));
}

// The pointer leads into the vector, so it holds only until the next Register, which may move or
// replace the elements.
const BundleKind* BundleKinds::Find(const std::string& name) const {
    for (const auto& k : kinds_) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

void ForEachJsonString(const Json& document, const std::function<void(const std::string&)>& visit) {
    if (document.is_string()) {
        visit(document.get<std::string>());
    } else if (document.is_array() || document.is_object()) {
        // Iterating over a JSON object yields its values, which is why keys are not visited.
        for (const auto& v : document) {
            ForEachJsonString(v, visit);
        }
    }
}

namespace {
void AddTemplateReferences(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (auto it = j.find("template"); it != j.end() && it->is_string()) {
            out.insert(it->get<std::string>());
        }
    }
    // Descends even after a match, so {"template": "A", "children": [{"template": "B"}]} gives
    // both A and B.
    if (j.is_object() || j.is_array()) {
        for (const auto& v : j) {
            AddTemplateReferences(v, out);
        }
    }
}
} // namespace

std::vector<std::string> TemplateReferences(const Json& document) {
    std::set<std::string> out;
    AddTemplateReferences(document, out);
    return {out.begin(), out.end()};
}

} // namespace platform
