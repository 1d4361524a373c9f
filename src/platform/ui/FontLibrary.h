// Puts fonts in the "font" asset registry, by name, for Text components and debug labels.
// Call before loading scenes that name fonts; "Default" is what a Text without a font uses.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// False (logged, naming the file) when the file is not a usable font; the name stays unset.
bool RegisterFont(const std::string& name, const std::string& path);
// "Default" (DejaVu Sans) and "Bold" (DejaVu Sans Bold); false if either is missing.
// Already registered fonts are kept, so calling it again costs nothing.
bool RegisterDefaultFonts();

} // namespace platform
