// The data folder's small readers on any JSON text: the same text as settings.json (read by
// the content and by everything the game takes from it: store links, pages, ad settings), as
// project.json, and as sprites.json (read into shapes, then painted into the atlas).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "FuzzSupport.h"
#include "core/GameSettings.h"
#include "frontend/StoreLinks.h"
#include "platform/ads/AdSettings.h"
#include "platform/assets/Assets.h"
#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/reflect/JsonParse.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFile.h"
#include "platform/ui/SpriteLibrary.h"

namespace {

namespace fs = std::filesystem;

// Painting is the costly part and grows with the sprites' area, not with the file: a short
// input can ask for a hundred sprites of the largest size. Past this many pixels the shapes
// are still read, not painted.
constexpr long long kMaxPaintedPixels = 512 * 512;

const fs::path& Folder(const char* name) {
    static const fs::path settings = fs::path(fuzz::ScratchDir()) / "settings";
    static const fs::path project = fs::path(fuzz::ScratchDir()) / "project";
    return std::string_view(name) == "settings" ? settings : project;
}

void ReadSettings(std::string_view text) {
    const fs::path dir = Folder("settings");
    fuzz::WriteFile(dir / platform::Content::kMarkerFile, "");
    fuzz::WriteFile(dir / "project.json", R"({"scenes": ["Menu"]})");
    fuzz::WriteFile(dir / "settings.json", text);
    platform::Engine engine;
    if (!engine.OpenContent(dir.string())) {
        std::abort(); // the project file is good: only the settings are in question
    }
    (void)platform::ads::AdSettings::FromContent(engine.content());
    for (const char* key : {"privacyPolicyUrl", "termsUrl", "store.appStoreId", "store.androidPackage"}) {
        (void)game::SettingText(key, "");
    }
    (void)game::StoreLinks::RateUrl();
    (void)game::StoreLinks::CanRewardForRating();
}

void ReadProject(std::string_view text) {
    const fs::path dir = Folder("project");
    fuzz::WriteFile(dir / platform::Content::kMarkerFile, "");
    fuzz::WriteFile(dir / "project.json", text);
    platform::Content content;
    (void)content.Open(dir.string());
    for (const std::string& name : content.SceneNames()) {
        (void)content.SceneExists(name);
    }
    (void)content.LayerName(content.LayerIndex("UI"));
}

void ReadSprites(std::string_view text) {
    platform::JsonParseError error;
    auto document = platform::ParseJson(text, error);
    if (!document) {
        return;
    }
    std::vector<std::string> errors;
    long long pixels = 0;
    for (const platform::SpriteDefinition& def : platform::ParseSpriteFile(*document, "sprites.json", errors)) {
        pixels += static_cast<long long>(def.width) * def.height;
    }
    if (pixels <= kMaxPaintedPixels) {
        // Names from earlier inputs would pile up in the registry.
        platform::AssetRegistry<platform::Sprite>::Global().Clear();
        (void)platform::LoadSpritesFromJson(*document, "sprites.json");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadSettings(text);
    ReadProject(text);
    ReadSprites(text);
    fuzz::ForgetLoggedProblems();
    return 0;
}
