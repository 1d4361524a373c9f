/*
 * Draws the ship textures described in ship_textures.json and attaches them to materials that are
 * already registered. Textures are made first because the materials look them up by name in the
 * global registry. A bad entry is logged and skipped while the rest go on, but the final result is
 * then false; a file of the wrong overall form stops the work before anything is registered.
 */
#include "ship/ShipTextures.h"

#include <memory>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"

namespace game {

namespace {

// Checks every key and its type before reading any value, so the typed reads further down cannot
// meet a wrong type. `out` is written only once a known pattern has been matched.
bool MakeTexture(const platform::Json& j, platform::Texture2D& out, std::string& error) {
    if (!j.is_object() || !j.contains("pattern") || !j["pattern"].is_string()) {
        error = "expected {\"pattern\": \"planks\" | \"plates\" | \"wear\", …}";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "pattern" && it.key() != "size" && it.key() != "count" && it.key() != "seed") {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
        int n = 0;
        // One range serves size, count and seed alike; size is narrowed further below.
        if (it.key() != "pattern" &&
            (!it->is_number_integer() || !platform::FieldTraits<int>::FromJson(n, *it, nullptr).empty() || n < 1 ||
             n > 512)) {
            error = it.key() + ": expected a whole number 1 … 512";
            return false;
        }
    }
    const std::string pattern = j["pattern"].get<std::string>();
    const int size = j.value("size", 128);
    // Zero can only mean that the key is absent, since the loop above refuses an explicit 0. It
    // selects the pattern's own default, 8 for planks and 2 for plates; wear takes no count.
    const int count = j.value("count", 0);
    const auto seed = static_cast<uint32_t>(j.value("seed", 1));
    if (size < 16 || size > 256) {
        error = "size: expected 16 … 256 pixels";
        return false;
    }
    if (pattern == "planks") {
        out = platform::ProceduralTextures::Planks(size, count > 0 ? count : 8, seed);
    } else if (pattern == "plates") {
        out = platform::ProceduralTextures::Plates(size, count > 0 ? count : 2, seed);
    } else if (pattern == "wear") {
        out = platform::ProceduralTextures::Wear(size, seed);
    } else {
        error = "pattern: expected \"planks\", \"plates\" or \"wear\", got \"" + pattern + "\"";
        return false;
    }
    return true;
}

} // namespace

bool RegisterShipTextures(const platform::Content& content) {
    std::string error;
    auto doc = content.ReadJson("ship_textures.json", error);
    if (!doc) {
        platform::LogError(error);
        return false;
    }
    const std::string file = content.Directory() + "/ship_textures.json";
    // A missing section falls back to a null value, which is not an object, so it is refused just
    // like one of the wrong type.
    if (!doc->is_object() || !doc->value("textures", platform::Json()).is_object() ||
        !doc->value("materials", platform::Json()).is_object()) {
        platform::LogError(file + ": expected {\"textures\": {…}, \"materials\": {…}}");
        return false;
    }
    bool ok = true;
    auto& textures = platform::AssetRegistry<platform::Texture2D>::Global();
    for (auto it = (*doc)["textures"].begin(); it != (*doc)["textures"].end(); ++it) {
        // Each entry gets its own texture object, because the registry and the materials go on
        // sharing it after the loop.
        auto texture = std::make_shared<platform::Texture2D>();
        if (!MakeTexture(*it, *texture, error)) {
            platform::LogError(file + ": texture \"" + it.key() + "\": " + error);
            ok = false;
            continue;
        }
        textures.Add(it.key(), texture);
    }
    auto& materials = platform::AssetRegistry<platform::Material>::Global();
    for (auto it = (*doc)["materials"].begin(); it != (*doc)["materials"].end(); ++it) {
        const std::string where = file + ": material \"" + it.key() + "\": ";
        // The material is changed in place through the shared pointer, so it must have been
        // registered before this runs.
        std::shared_ptr<platform::Material> material = materials.Find(it.key());
        if (!material) {
            platform::LogError(where + "no such material in materials.json");
            ok = false;
            continue;
        }
        const platform::Json& entry = *it;
        if (!entry.is_object() || !entry.contains("texture") || !entry["texture"].is_string()) {
            platform::LogError(where + "expected {\"texture\": name, \"scale\": [u, v]}");
            ok = false;
            continue;
        }
        // Searches the whole registry, so a material may also use a texture that was registered
        // elsewhere. A texture that failed above is reported again here unless that name was
        // already registered.
        auto texture = textures.Find(entry["texture"].get<std::string>());
        if (!texture) {
            platform::LogError(where + "no texture named \"" + entry["texture"].get<std::string>() + "\"");
            ok = false;
            continue;
        }
        // Set before the scale is read, so an entry with a bad scale still gets its texture and
        // keeps its former scale.
        material->mainTexture = platform::AssetRef<platform::Texture2D>(entry["texture"].get<std::string>(), texture);
        if (entry.contains("scale")) {
            platform::Vec2 scale;
            if (auto err = platform::FieldTraits<platform::Vec2>::FromJson(scale, entry["scale"], nullptr);
                !err.empty()) {
                platform::LogError(where + "scale: expected [u, v]: " + err);
                ok = false;
                continue;
            }
            material->textureScale = scale;
        }
    }
    return ok;
}

} // namespace game
