/*
 * Turns the bytes of a bundle into checked entries, then into library assets and detached template
 * objects in a world. Read passes the container to ReadBundleFile, checks each document and keeps
 * the parsed results in entries_. Apply runs the kinds' apply functions first and builds the
 * templates second, through a resolver that calls itself for nested ones. world_ is set from a
 * successful Apply until Unload, and templates_ holds handles only during that time, which
 * LoadTemplate relies on. Unload reads entries_ again to decide which originals may go, so the
 * documents must outlive Apply.
 */
#include "platform/bundle/Bundle.h"

#include "platform/bundle/BundleFile.h"
#include "platform/bundle/BundleKinds.h"
#include "platform/data/SceneLoader.h"
#include "platform/reflect/JsonParse.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <functional>
#include <map>
#include <set>

namespace platform {

namespace {
constexpr const char* kTemplateKind = "template";

std::string EntryWhere(const std::string& kind, const std::string& name) {
    return kind + " \"" + name + "\"";
}
} // namespace

std::optional<Bundle> Bundle::Read(std::string_view bytes, const std::string& label, std::string& error) {
    auto files = ReadBundleFile(bytes, label, error);
    if (!files) {
        return std::nullopt;
    }
    Bundle bundle;
    bundle.label_ = label;
    std::set<std::pair<std::string, std::string>> seen;
    for (auto& file : *files) {
        const std::string where = label + ": " + EntryWhere(file.kind, file.name) + ": ";
        const BundleKind* kind = BundleKinds::Global().Find(file.kind);
        // Past this test a null kind can only belong to a template, so the validation below may
        // dereference kind for the others.
        if (file.kind != kTemplateKind && !kind) {
            error = where + "unknown kind \"" + file.kind + "\"";
            return std::nullopt;
        }
        // The key is the pair, so a template and a material may share a name; only the same kind
        // and name together are refused.
        if (!seen.insert({file.kind, file.name}).second) {
            error = where + "appears twice";
            return std::nullopt;
        }
        JsonParseError parseError;
        auto document = ParseJson(file.document, parseError);
        if (!document) {
            std::string message = parseError.message;
            // Drops the JSON library's tag from the message: "[json.exception.x.1] bad value"
            // becomes "bad value". A message without the tag passes unchanged.
            if (message.rfind("[json.exception.", 0) == 0 && message.find("] ") != std::string::npos) {
                message = message.substr(message.find("] ") + 2);
            }
            error = where + (parseError.path.empty() ? "" : parseError.path + ": ") + message;
            return std::nullopt;
        }
        if (file.kind == kTemplateKind) {
            if (!document->is_object()) {
                error = where + "expected an object tree, got " + DescribeJson(*document);
                return std::nullopt;
            }
        } else if (kind->validate) {
            if (std::string problem = kind->validate(file.name, *document); !problem.empty()) {
                error = where + problem;
                return std::nullopt;
            }
        }
        bundle.entries_.push_back({std::move(file.kind), std::move(file.name), std::move(*document)});
    }
    return bundle;
}

// The members start with their defaults, so the Unload inside the assignment finds no world and
// has nothing to discard.
Bundle::Bundle(Bundle&& other) noexcept {
    *this = std::move(other);
}

Bundle& Bundle::operator=(Bundle&& other) noexcept {
    if (this != &other) {
        // Must come before the members are overwritten: world_ and templates_ are the only record
        // of which originals this bundle still has to discard.
        Unload();
        label_ = std::move(other.label_);
        entries_ = std::move(other.entries_);
        world_ = other.world_;
        templates_ = std::move(other.templates_);
        // With no world left, the destructor of the moved-from bundle does not discard the
        // originals that now belong here.
        other.world_ = nullptr;
        other.templates_.clear();
    }
    return *this;
}

Bundle::~Bundle() {
    Unload();
}

std::string Bundle::Apply(SceneLoader& loader, World& world) {
    if (world_) {
        return label_ + ": applied already";
    }
    std::vector<std::string> errors;
    std::vector<std::function<void()>> undos;
    // Runs newest first, so an asset that builds on an earlier one is taken out before it.
    auto undoAll = [&] {
        for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
            (*it)();
        }
    };

    // Kinds are the outer loop, so registration order decides and the order in the file matters
    // only within one kind.
    for (const BundleKind& kind : BundleKinds::Global().All()) {
        for (const Entry& e : entries_) {
            if (e.kind != kind.name || !kind.apply) {
                continue;
            }
            std::function<void()> undo;
            std::string error;
            if (!kind.apply(e.name, e.document, undo, error)) {
                errors.push_back(label_ + ": " + EntryWhere(e.kind, e.name) + ": " + error);
                undoAll();
                return errors.front();
            }
            // An apply that changed nothing, such as for a material the game already has, leaves
            // undo empty and so is never rolled back.
            if (undo) {
                undos.push_back(std::move(undo));
            }
        }
    }

    // Points into entries_, which must not change while the templates are built.
    std::map<std::string, const Json*> documents;
    for (const Entry& e : entries_) {
        if (e.kind == kTemplateKind) {
            documents[e.name] = &e.document;
        }
    }
    std::map<std::string, GameObject*> built; // nullptr for one that failed
    std::set<std::string> building;
    // The type is written out because the lambda hands itself to the loader by name, which auto
    // would not allow.
    SceneLoader::TemplateResolver resolve = [&](const std::string& name) -> GameObject* {
        if (auto it = built.find(name); it != built.end()) {
            return it->second;
        }
        auto doc = documents.find(name);
        if (doc == documents.end()) {
            // An original from the game's content is returned but not put in built, so the bundle
            // neither lists it nor discards it.
            if (loader.TemplateExists(name)) {
                return loader.Template(name);
            }
            errors.push_back(label_ + ": template \"" + name +
                             "\" is neither in the bundle nor in the game's content");
            return nullptr;
        }
        // building holds the names on the current path. If A names B and B names A, resolving A
        // reaches A again while it is still in the set, and the recursion ends with an error.
        if (!building.insert(name).second) {
            errors.push_back(label_ + ": template \"" + name + "\" contains itself");
            return nullptr;
        }
        GameObject* o = loader.BuildTemplateJson(*doc->second, name, label_ + ": template \"" + name + "\"",
                                                 resolve, errors);
        building.erase(name);
        built[name] = o;
        return o;
    };
    for (const auto& [name, doc] : documents) {
        resolve(name);
    }

    std::vector<GameObject*> originals;
    for (const auto& [name, o] : built) {
        if (o) {
            originals.push_back(o);
        }
    }
    if (!errors.empty()) {
        // Templates were built after the assets went in, so they leave before the assets are
        // undone.
        world.Discard(originals);
        undoAll();
        std::string all;
        for (const auto& e : errors) {
            all += (all.empty() ? "" : "\n") + e;
        }
        return all;
    }
    world_ = &world;
    for (const auto& [name, o] : built) {
        // o is not tested: a build that returns null must also add an error, so that the branch
        // above has already returned.
        templates_.emplace_back(name, o->handle());
    }
    return "";
}

GameObject* Bundle::LoadTemplate(const std::string& name, std::string& error) const {
    // world_ needs no null test because templates_ is empty whenever it is null.
    for (const auto& [n, handle] : templates_) {
        if (n == name) {
            if (GameObject* o = world_->Resolve(handle)) {
                return o;
            }
        }
    }
    error = "no template \"" + name + "\" in bundle " + label_;
    return nullptr;
}

std::vector<std::string> Bundle::TemplateNames() const {
    std::vector<std::string> out;
    for (const auto& [name, handle] : templates_) {
        out.push_back(name);
    }
    return out;
}

void Bundle::Unload() {
    if (world_) {
        // Copies may point at the originals of the templates the others name (a ship's spark
        // effect): those stay, detached and nameless to the game, for as long as the world.
        std::set<std::string> named;
        // If Ship names Spark, Ship's original is discarded and Spark's is kept. A name counts
        // wherever it appears in the bundle's documents.
        for (const Entry& e : entries_) {
            if (e.kind == kTemplateKind) {
                for (auto& n : TemplateReferences(e.document)) {
                    named.insert(n);
                }
            }
        }
        std::vector<GameObject*> originals;
        for (const auto& [name, handle] : templates_) {
            GameObject* o = world_->Resolve(handle);
            if (o && !named.count(name)) {
                originals.push_back(o);
            }
        }
        world_->Discard(originals);
    }
    // label_ and entries_ stay, so the bundle can be applied again; a second Unload does nothing.
    templates_.clear();
    world_ = nullptr;
}

} // namespace platform
