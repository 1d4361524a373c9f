// Lays text out in a rectangle: explicit line breaks ("\n"), word wrapping at the rectangle's
// width (words longer than a line are broken between letters), and one of nine alignments.
// Text that does not fit vertically runs over the rectangle; it is never shrunk to fit.
// Works in the rectangle's units, so the result is the same at any screen size.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/reflect/EnumNames.h"
#include "platform/ui/Rect.h"

#include <string>
#include <vector>

namespace platform {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextSettings {
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    bool operator==(const TextSettings&) const = default;
};

struct LaidOutGlyph {
    char32_t codepoint = 0;
    Vec2 pen; // on the baseline, where the glyph starts
};

struct LaidOutLine {
    std::u32string text; // without the spaces a wrap removed
    float x = 0;         // start of the line
    float width = 0;
    float baseline = 0;
};

struct TextLayout {
    std::vector<LaidOutLine> lines;
    std::vector<LaidOutGlyph> glyphs;
    // Bounds of the lines: from the first line's ascent to the last line's descent.
    Rect bounds;

    std::string LineUtf8(size_t index) const;
};

std::u32string DecodeUtf8(const std::string& text); // bad bytes read as U+FFFD
std::string EncodeUtf8(const std::u32string& text);

TextLayout LayOutText(const Font& font, const std::string& text, const Rect& rect,
                      const TextSettings& settings);

} // namespace platform

template <> struct platform::EnumNames<platform::TextAnchor> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
        return names;
    }
};
