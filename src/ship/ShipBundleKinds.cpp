/*
 * Teaches the bundle system two kinds of ship asset, each as a set of callbacks that check an
 * entry, build its meshes with a way to undo that, and collect the entries a template needs. Hull
 * shapes applied from bundles are kept in a map of their own, which superstructures search after
 * the game's hulls. A superstructure therefore needs its hull to be known before it is applied.
 * Undoing a hull removes both its mesh and its shape.
 */
#include "ship/ShipBundleKinds.h"

#include "platform/assets/Assets.h"
#include "platform/bundle/BundleKinds.h"
#include "platform/data/Content.h"
#include "platform/render/Primitives.h"
#include "ship/HullGenerator.h"
#include "ship/SuperstructureGenerator.h"

#include <map>
#include <optional>
#include <set>

namespace game {

namespace {

// Used both to name the meshes when a superstructure is applied and to recover the ship from a
// mesh name when collecting, so both uses must keep the same suffixes.
constexpr const char* kHouseSuffix = "House";
constexpr const char* kFittingsSuffix = "Fittings";

// Hulls that came in bundles, for the superstructures built on them.
std::map<std::string, HullShape>& BundleHulls() {
    static std::map<std::string, HullShape> hulls;
    return hulls;
}

bool FindAnyHull(const std::string& name, HullShape& shape) {
    // The game's own hulls win over a bundle's hull of the same name.
    if (FindHullShape(name, shape)) {
        return true;
    }
    auto it = BundleHulls().find(name);
    if (it == BundleHulls().end()) {
        return false;
    }
    shape = it->second;
    return true;
}

// The read error is dropped: a file that is missing or not an object just means there is nothing
// to collect.
std::optional<platform::Json> Entries(const platform::Content& content, const char* file) {
    std::string error;
    auto doc = content.ReadJson(file, error);
    if (!doc || !doc->is_object()) {
        return std::nullopt;
    }
    return doc;
}

// The ship a mesh name belongs to: "Player2House" → "Player2".
std::string ShipOfMesh(const std::string& mesh) {
    for (const std::string suffix : {kHouseSuffix, kFittingsSuffix}) {
        // The name must be longer than the suffix, so a bare "House" belongs to no ship.
        if (mesh.size() > suffix.size() &&
            mesh.compare(mesh.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return mesh.substr(0, mesh.size() - suffix.size());
        }
    }
    return "";
}

std::vector<std::pair<std::string, platform::Json>>
CollectSuperstructures(const platform::Json& templateDocument, const platform::Content& content) {
    std::vector<std::pair<std::string, platform::Json>> out;
    auto ships = Entries(content, "superstructures.json");
    if (!ships) {
        return out;
    }
    std::set<std::string> seen;
    // Looks at the strings of the template for mesh names. A ship named by both "Player2House" and
    // "Player2Fittings" is added once, thanks to `seen`.
    platform::ForEachJsonString(templateDocument, [&](const std::string& s) {
        const std::string ship = ShipOfMesh(s);
        if (!ship.empty() && ships->contains(ship) && seen.insert(ship).second) {
            out.emplace_back(ship, (*ships)[ship]);
        }
    });
    return out;
}

platform::BundleKind HullKind() {
    platform::BundleKind kind;
    kind.name = "hull";
    // The error text is the result: it stays empty when the entry reads well.
    kind.validate = [](const std::string&, const platform::Json& document) {
        HullShape shape;
        std::string error;
        ReadHullShape(document, shape, error);
        return error;
    };
    kind.apply = [](const std::string& name, const platform::Json& document, std::function<void()>& undo,
                    std::string& error) {
        HullShape shape;
        // Two cases share this exit. If the mesh exists already, the error is still empty, so this
        // succeeds without setting an undo and the existing mesh is not removed later. If the
        // entry cannot be read, the error is filled and this fails. It relies on the error being
        // empty on entry.
        if (platform::MeshLibrary::Find(name) || !ReadHullShape(document, shape, error)) {
            return error.empty();
        }
        if (!platform::MeshLibrary::Register(name, MakeHullMesh(shape, name))) {
            error = "the hull's mesh could not be built";
            return false;
        }
        // Lets FindAnyHull find the shape for a superstructure applied afterwards.
        BundleHulls()[name] = shape;
        undo = [name] {
            platform::AssetRegistry<platform::Mesh>::Global().Remove(name);
            BundleHulls().erase(name);
        };
        return true;
    };
    kind.collect = [](const platform::Json& templateDocument, const platform::Content& content) {
        std::vector<std::pair<std::string, platform::Json>> out;
        auto hulls = Entries(content, "hulls.json");
        if (!hulls) {
            return out;
        }
        std::set<std::string> seen;
        auto add = [&](const std::string& s) {
            if (hulls->contains(s) && seen.insert(s).second) {
                out.emplace_back(s, (*hulls)[s]);
            }
        };
        platform::ForEachJsonString(templateDocument, add);
        // A template may name only the ship's house or fittings, so the hull its superstructure
        // stands on is added too; `seen` keeps a hull already named directly from appearing twice.
        for (const auto& [ship, entry] : CollectSuperstructures(templateDocument, content)) {
            if (entry.is_object() && entry.contains("hull") && entry["hull"].is_string()) {
                add(entry["hull"].get<std::string>());
            }
        }
        return out;
    };
    return kind;
}

platform::BundleKind SuperstructureKind() {
    platform::BundleKind kind;
    kind.name = "superstructure";
    kind.validate = [](const std::string&, const platform::Json& document) {
        SuperstructureShape shape;
        std::string error;
        ReadSuperstructureShape(document, shape, error);
        return error;
    };
    kind.apply = [](const std::string& name, const platform::Json& document, std::function<void()>& undo,
                    std::string& error) {
        const std::string house = name + kHouseSuffix;
        const std::string fittings = name + kFittingsSuffix;
        SuperstructureShape shape;
        HullShape hull;
        // The house mesh alone decides whether the ship is already there; the exit works as in the
        // hull's apply.
        if (platform::MeshLibrary::Find(house) || !ReadSuperstructureShape(document, shape, error)) {
            return error.empty();
        }
        // Only the fittings are built from the hull's shape, but without it neither mesh is
        // registered.
        if (!FindAnyHull(shape.hull, hull)) {
            error = "no hull named \"" + shape.hull + "\" in the game or the bundle";
            return false;
        }
        if (!platform::MeshLibrary::Register(house, MakeHouseMesh(shape, house)) ||
            !platform::MeshLibrary::Register(fittings, MakeFittingsMesh(shape, hull, fittings))) {
            // If the house was registered and the fittings failed, the house is taken out again,
            // so no half-built ship remains.
            platform::AssetRegistry<platform::Mesh>::Global().Remove(house);
            error = "the ship's meshes could not be built";
            return false;
        }
        // The names are captured by value because the undo runs after this call's locals are gone.
        undo = [house, fittings] {
            platform::AssetRegistry<platform::Mesh>::Global().Remove(house);
            platform::AssetRegistry<platform::Mesh>::Global().Remove(fittings);
        };
        return true;
    };
    kind.collect = CollectSuperstructures;
    return kind;
}

} // namespace

void RegisterShipBundleKinds() {
    auto& kinds = platform::BundleKinds::Global();
    kinds.Register(HullKind());
    kinds.Register(SuperstructureKind());
}

} // namespace game
