/*
 * Loads font files into the global registry by name; the default pair goes through the same call,
 * so each failure is logged there and only the combined result is returned.
 */
#include "platform/ui/FontLibrary.h"

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/ui/Font.h"

#include <filesystem>

namespace platform {

bool RegisterFont(const std::string& name, const std::string& path) {
    std::string error;
    auto font = Font::LoadFile(path, error);
    if (!font) {
        LogError("font \"" + name + "\": " + error);
        return false;
    }
    AssetRegistry<Font>::Global().Add(name, std::move(font));
    return true;
}

bool RegisterDefaultFonts(const std::string& fontDirectory) {
    const std::filesystem::path dir(fontDirectory);
    bool ok = true;
    auto& fonts = AssetRegistry<Font>::Global();
    if (!fonts.Has("Default")) {
        ok = RegisterFont("Default", (dir / kDefaultFontFile).string()) && ok;
    }
    if (!fonts.Has("Bold")) {
        // The call stands before `&& ok`, so Bold is still loaded after Default has failed.
        ok = RegisterFont("Bold", (dir / kBoldFontFile).string()) && ok;
    }
    return ok;
}

} // namespace platform
