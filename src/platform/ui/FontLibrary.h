// Puts fonts in the "font" asset registry, by name, for Text components and debug labels.
// Call before loading scenes that name fonts; "Default" is what a Text without a font uses.
#pragma once

#include <string>

namespace platform {

// The files the game's fonts folder holds; the build copies them there, so that the game
// draws the same letters on every machine whatever fonts it has.
inline constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "DejaVuSans-Bold.ttf";

// False (logged, naming the file) when the file is not a usable font; the name stays unset.
bool RegisterFont(const std::string& name, const std::string& path);
// "Default" (DejaVu Sans) and "Bold" (DejaVu Sans Bold) from the game's fonts folder; false if
// either is missing. Already registered fonts are kept, so calling it again costs nothing.
bool RegisterDefaultFonts(const std::string& fontDirectory);

} // namespace platform
