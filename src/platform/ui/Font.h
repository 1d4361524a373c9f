// A TrueType font for interface text: metrics for laying text out (in em, so layout does not
// depend on how big the text ends up on screen) and a glyph atlas for drawing it. Glyphs are
// baked on first use at a few fixed pixel sizes, and text is drawn from the smallest bake at
// least as large as it appears on screen, so it stays crisp from small labels to titles.
// Covers Latin-1 and common typographic marks; other characters draw as '?'.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Font {
public:
    static constexpr const char* kAssetKind = "font";

    // nullptr with `error` set when the file cannot be read or is not a font.
    static std::shared_ptr<Font> LoadFile(const std::string& path, std::string& error);
    static std::shared_ptr<Font> FromData(std::vector<unsigned char> data, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Metrics in em (multiply by the font size); descent is negative.
    float ascent() const;
    float descent() const;
    float lineGap() const;
    float LineHeight() const { return ascent() - descent() + lineGap(); }
    float Advance(char32_t c) const;
    float Kerning(char32_t left, char32_t right) const;
    // The character that is drawn for `c`: itself, or '?' when the font or the atlas lacks it.
    char32_t Displayed(char32_t c) const;

    struct Glyph {
        Vec2 min, max;     // em, relative to the pen on the baseline, y up
        Vec2 uvMin, uvMax; // atlas coordinates of the top-left and bottom-right corners
    };
    // The glyph image for text drawn at `pixelsPerEm`; nullptr for glyphs without ink (space).
    // Bakes the size it needs on first use.
    const Glyph* GlyphFor(char32_t c, float pixelsPerEm);
    // Bakes the size text at `pixelsPerEm` needs. Baking can move every glyph in the atlas, so
    // a frame prepares all its text before it takes any glyph.
    void Prepare(float pixelsPerEm);
    // The atlas glyphs are drawn from; its pixels change (and its version goes up) when a
    // size is baked.
    const Texture2D* atlas() const;

    // Pixel sizes the atlas is baked at.
    static const std::vector<float>& BakeSizes();

private:
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
