/*
 * Looks up a material's colours and numbers by name, with fallbacks, and builds materials from
 * JSON. LoadMaterials reads the file and passes the document to LoadMaterialsJson, which fills a
 * new Material through ReadMaterial for each entry. Only an entry read without error reaches the
 * global registry, so one bad material doesn't stop the others.
 */
#include "platform/render/Material.h"

#include <filesystem>
#include <mutex>
#include <set>

#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/reflect/FieldTraits.h"

namespace platform {

Color Material::GetColor(const std::string& property) const {
    auto it = colors.find(property);
    if (it != colors.end()) {
        return it->second;
    }
    static std::mutex mutex;
    static std::set<std::string> warned;
    // The set of warnings is shared by all materials, so it needs the lock; a colour that exists
    // returns before reaching it.
    std::lock_guard<std::mutex> lock(mutex);
    // insert reports true only for a new key such as "Sea/_Tint", so a lookup repeated every frame
    // logs once. Materials with the same name share that one warning.
    if (warned.insert(name + "/" + property).second) {
        LogWarning("material \"" + name + "\" has no colour \"" + property + "\"");
    }
    return Color::White();
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

const char* Material::MainColorProperty(ShaderKind shader) {
    switch (shader) {
    case ShaderKind::UnlitTranslucent:
    case ShaderKind::UnlitAdditive:
        return "_TintColor";
    case ShaderKind::Sky:
        return "_Tint";
    default:
        return "_Color";
    }
}

Color Material::MainColor() const {
    // The shader's own property wins, then "_Color", then "_TintColor". An UnlitAdditive material
    // with only "_Color" set thus draws in that colour.
    for (const char* p : {MainColorProperty(shader), "_Color", "_TintColor"}) {
        auto it = colors.find(p);
        if (it != colors.end()) {
            return it->second;
        }
    }
    return Color::White();
}

void Material::SetMainColor(Color c) {
    // Searches in the same order as MainColor, so it overwrites the very property MainColor reads.
    // Writing the shader's own property regardless would leave a second, stale colour behind. Only
    // a material with none of the three gets a new entry.
    for (const char* p : {MainColorProperty(shader), "_Color", "_TintColor"}) {
        if (colors.count(p)) {
            colors[p] = c;
            return;
        }
    }
    colors[MainColorProperty(shader)] = c;
}

std::shared_ptr<Material> Material::Fallback() {
    // Built on first use and shared by all callers, so a change to it shows wherever the fallback
    // is drawn.
    static std::shared_ptr<Material> fallback = [] {
        auto m = std::make_shared<Material>();
        m->name = "Fallback";
        m->shader = ShaderKind::Lit;
        m->colors["_Color"] = {0.75f, 0.75f, 0.75f, 1};
        return m;
    }();
    return fallback;
}

namespace {

// One material from its JSON object; "" or the first problem as "property \"x\": why".
std::string ReadMaterial(Material& m, const Json& j) {
    if (!j.is_object()) {
        return "expected an object, got " + DescribeJson(j);
    }
    // Stops at the first problem, leaving `m` partly filled; the caller must then discard it.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        std::string err;
        if (key == "shader") {
            err = FieldTraits<ShaderKind>::FromJson(m.shader, v, nullptr);
            if (!err.empty()) {
                std::string all;
                for (const auto& n : EnumNames<ShaderKind>::Get()) {
                    all += (all.empty() ? "" : ", ") + n;
                }
                err += " (shaders: " + all + ")";
            }
        } else if (key == "texture") {
            err = FieldTraits<AssetRef<Texture2D>>::FromJson(m.mainTexture, v, nullptr);
        } else if (key == "textureScale") {
            err = FieldTraits<Vec2>::FromJson(m.textureScale, v, nullptr);
        } else if (key == "textureOffset") {
            err = FieldTraits<Vec2>::FromJson(m.textureOffset, v, nullptr);
        } else if (key == "doubleSided") {
            err = FieldTraits<bool>::FromJson(m.doubleSided, v, nullptr);
        } else if (key == "castShadows" || key == "receiveShadows") {
            // Read into a plain bool first because the target is optional. An explicit false is
            // stored as a value and so differs from a missing key, which leaves the choice to the
            // shader.
            bool flag = false;
            err = FieldTraits<bool>::FromJson(flag, v, nullptr);
            (key == "castShadows" ? m.castShadows : m.receiveShadows) = flag;
        } else if (!key.empty() && key[0] == '_') {
            // The value's type decides the map: "_Specular": 0.6 goes to floats, "_Color": [0.1,
            // 0.3, 0.5] to colors. Anything that is neither is an error.
            if (v.is_number()) {
                float f = 0;
                err = FieldTraits<float>::FromJson(f, v, nullptr);
                m.floats[key] = f;
            } else {
                Color c;
                err = FieldTraits<Color>::FromJson(c, v, nullptr);
                if (!err.empty()) {
                    // Replaces the colour reader's message, since a number would have been
                    // accepted here as well.
                    err = "expected a colour [r, g, b] or [r, g, b, a] or a number, got " + DescribeJson(v);
                } else {
                    m.colors[key] = c;
                }
            }
        } else {
            err = "unknown property (shader, texture, textureScale, textureOffset, doubleSided, castShadows, receiveShadows, or \"_Name\" "
                  "for a colour or number)";
        }
        if (!err.empty()) {
            return "property \"" + key + "\": " + err;
        }
    }
    return "";
}

} // namespace

int LoadMaterialsJson(const Json& document, const std::string& fileLabel, std::vector<std::string>& errors) {
    auto fail = [&](const std::string& text) {
        errors.push_back(fileLabel + ": " + text);
        LogError(errors.back());
    };
    // Without a "materials" object nothing can be read, so this yields one error and a count of 0.
    if (!document.is_object() || !document.contains("materials") || !document["materials"].is_object()) {
        fail("expected {\"materials\": {\"Name\": {…}, …}}");
        return 0;
    }
    int count = 0;
    const Json& list = document["materials"];
    for (auto it = list.begin(); it != list.end(); ++it) {
        auto m = std::make_shared<Material>();
        m->name = it.key();
        std::string err = ReadMaterial(*m, it.value());
        if (!err.empty()) {
            fail("material \"" + it.key() + "\": " + err);
            continue;
        }
        // Reached only after a complete read, so when an entry has an error, a material registered
        // earlier under that name stays in place.
        AssetRegistry<Material>::Global().Add(it.key(), m);
        ++count;
    }
    return count;
}

bool LoadMaterials(const Content& content, const std::string& relativePath) {
    std::string error;
    const std::string label = (std::filesystem::path(content.Directory()) / relativePath).string();
    auto doc = content.ReadJson(relativePath, error);
    if (!doc) {
        LogError(error);
        return false;
    }
    std::vector<std::string> errors;
    LoadMaterialsJson(*doc, label, errors);
    // False as soon as one material failed, even though the good ones are registered by then.
    return errors.empty();
}

} // namespace platform
