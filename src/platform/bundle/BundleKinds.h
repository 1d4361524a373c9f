// The kinds of asset a bundle may carry besides templates. The engine knows "material"
// (an entry as in materials.json); a subsystem that owns an asset file adds its own kinds in
// its registration function, so that the engine never learns the game's names:
//
//   BundleKinds::Global().Register({"hull", ValidateHull, ApplyHull, CollectHulls});
//
// Kinds are applied in the order they were registered, so register a kind after the kinds
// whose assets it builds on.
#pragma once

#include "platform/reflect/Json.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Content;

struct BundleKind {
    std::string name;
    // "" when the document is a usable entry of this kind, else what is wrong with it. Must not
    // change any library: a bundle is checked whole before any of it is applied.
    std::function<std::string(const std::string& name, const Json& document)> validate;
    // Makes the asset available. Returns false with `error` set when it cannot (an asset it
    // builds on is missing); else `undo` may be set to take the asset back out again, which
    // happens when a later entry of the same bundle fails.
    std::function<bool(const std::string& name, const Json& document, std::function<void()>& undo,
                       std::string& error)>
        apply;
    // For the bundle tool: the entries of this kind, read from the game's content, that a
    // template (its JSON) needs. Optional.
    std::function<std::vector<std::pair<std::string, Json>>(const Json& templateDocument,
                                                            const Content& content)>
        collect;
};

class BundleKinds {
public:
    static BundleKinds& Global();

    // Replaces a kind of the same name, keeping its place in the order.
    void Register(BundleKind kind);
    const BundleKind* Find(const std::string& name) const;
    const std::vector<BundleKind>& All() const { return kinds_; }

private:
    BundleKinds();
    std::vector<BundleKind> kinds_;
};

// Calls `visit` on every string anywhere in a document (keys excluded); kinds' collect
// functions use it to find the asset names a template mentions.
void ForEachJsonString(const Json& document, const std::function<void(const std::string&)>& visit);
// The templates a template document names ({"template": "X"} anywhere in it), sorted.
std::vector<std::string> TemplateReferences(const Json& document);

} // namespace platform
