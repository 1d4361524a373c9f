// Materials: how a surface is drawn. A shader choice, an optional main texture, and named
// colour and number properties. Materials are data (content/materials.json, read at start-up
// by LoadMaterials) and registered by name in AssetRegistry<Material>::Global().
//
// Shaders and the colour each one reads (its main colour property):
//   Lit               lit by the scene's lights, opaque            "_Color"
//   LitTranslucent    lit, alpha blended, drawn back to front      "_Color"
//   Unlit             flat colour (× texture), opaque              "_Color"
//   UnlitTranslucent  flat, alpha blended: markers, smoke, rain    "_TintColor"
//   UnlitAdditive     flat, added to what is behind: sparks, fire  "_TintColor"
//   Sky               the background gradient                      "_Tint" (darkens it), with
//                     "_SkyColor" (zenith), "_HorizonColor", "_GroundColor"
// A material that lacks its shader's main property uses "_Color" or "_TintColor", whichever
// it has, else white. Number properties: "_Specular" (0 … 1, Lit shaders).
//
// materials.json:
//   {"materials": {"Sea": {"shader": "Lit", "texture": "SeaWaves", "textureScale": [8, 8],
//                          "doubleSided": false, "_Color": [0.1, 0.3, 0.5], "_Specular": 0.6}, …}}
// "castShadows" / "receiveShadows" (true/false) choose a material's part in the sun's shadows;
// unset, opaque lit materials cast and receive, every other shader does neither.
// Keys starting with "_" are properties: an array of 3-4 numbers is a colour, a number a number.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Json.h"
#include "platform/render/Texture2D.h"

namespace platform {

class Content;

enum class ShaderKind { Lit, LitTranslucent, Unlit, UnlitTranslucent, UnlitAdditive, Sky };

template <>
struct EnumNames<ShaderKind> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Lit", "LitTranslucent", "Unlit", "UnlitTranslucent",
                                                       "UnlitAdditive", "Sky"};
        return names;
    }
};

struct Material {
    static constexpr const char* kAssetKind = "material";

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    AssetRef<Texture2D> mainTexture;
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    bool doubleSided = false;
    std::optional<bool> castShadows;    // unset: the shader's default (see CastsShadows)
    std::optional<bool> receiveShadows; // unset: the shader's default
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;

    void SetColor(const std::string& property, Color c) { colors[property] = c; }
    // The colour, or white (logged once per name) when the material has no such property.
    Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float v) { floats[property] = v; }
    float GetFloat(const std::string& property, float fallback = 0) const;
    bool HasProperty(const std::string& property) const {
        return colors.count(property) != 0 || floats.count(property) != 0;
    }
    // The colour the shader multiplies in (see the table at the top).
    Color MainColor() const;
    static const char* MainColorProperty(ShaderKind shader);
    // Sets the main colour, whichever property that is for this shader.
    void SetMainColor(Color c);

    bool IsTranslucent() const {
        return shader == ShaderKind::LitTranslucent || shader == ShaderKind::UnlitTranslucent ||
               shader == ShaderKind::UnlitAdditive;
    }
    bool IsLit() const { return shader == ShaderKind::Lit || shader == ShaderKind::LitTranslucent; }
    bool CastsShadows() const { return castShadows.value_or(shader == ShaderKind::Lit); }
    bool ReceivesShadows() const { return IsLit() && receiveShadows.value_or(shader == ShaderKind::Lit); }

    // Grey, lit: drawn for renderers without a material and when a shader is broken.
    static std::shared_ptr<Material> Fallback();
};

// Reads content/materials.json and registers every material in it (replacing ones of the
// same name). Errors name the file, the material and the property; a material with errors is
// left out and the result is false. A missing file is an error too.
bool LoadMaterials(const Content& content, const std::string& relativePath = "materials.json");
// The same from a document; `fileLabel` stands for the file in messages. Errors are appended
// to `errors` (and logged); returns the number of materials registered.
int LoadMaterialsJson(const Json& document, const std::string& fileLabel, std::vector<std::string>& errors);

} // namespace platform
