// A bundle: templates and the assets they need, in one file of our own (BundleFile.h),
// downloaded at run time. Reading checks everything that needs no engine; applying checks the
// rest (templates against the registered components and the content) and adds the bundle
// to the game, whole or not at all:
//
//   std::string error;
//   auto bundle = Bundle::Read(bytes, address, error);        // container, names, kinds, JSON
//   if (bundle && (error = bundle->Apply(engine.loader(), engine.world())).empty()) {
//       GameObject* original = bundle->LoadTemplate("Player2", error);
//       engine.world().Instantiate(*original, spawnPosition, Quat());
//       bundle->Unload();                                       // the copies stay
//   }
//
// Names: a bundle's templates are its own. LoadTemplate finds only those, and a template of
// the bundle refers first to the bundle's templates, then to the game's content; the game's
// templates of the same name are never replaced. Library assets (materials, and the kinds the
// game registers) are shared by name: one the game already has is kept and the bundle's is
// not applied, so that what is on screen never changes under the game's feet. Assets a
// bundle added stay after Unload (copies made from its templates use them).
#pragma once

#include "platform/reflect/Json.h"
#include "platform/scene/Handle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class SceneLoader;
class World;

class Bundle {
public:
    // The bundle, or nullopt with `error` naming `label` and the entry that is wrong.
    static std::optional<Bundle> Read(std::string_view bytes, const std::string& label, std::string& error);

    Bundle(Bundle&& other) noexcept;
    Bundle& operator=(Bundle&& other) noexcept;
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;
    // Unloads: a bundle must not outlive the world it was applied to.
    ~Bundle();

    // Applies the assets (in the order their kinds were registered) and builds every template,
    // detached. "" when all went in; else the errors, and nothing of the bundle is left in the
    // world or any library.
    std::string Apply(SceneLoader& loader, World& world);

    // A template's original, to copy with World::Instantiate; nullptr with `error` when the
    // bundle has none of that name (or is not applied, or unloaded).
    GameObject* LoadTemplate(const std::string& name, std::string& error) const;
    std::vector<std::string> TemplateNames() const;
    const std::string& Label() const { return label_; }
    bool Applied() const { return world_ != nullptr; }

    // Forgets the templates: LoadTemplate finds none after it. Objects copied from them stay
    // and keep working; originals that other templates of the bundle name are kept for them.
    void Unload();

private:
    struct Entry {
        std::string kind;
        std::string name;
        Json document;
    };
    Bundle() = default;

    std::string label_;
    std::vector<Entry> entries_;
    World* world_ = nullptr;
    std::vector<std::pair<std::string, Handle>> templates_;
};

} // namespace platform
