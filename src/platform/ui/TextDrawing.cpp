/*
 * Appends one textured quad per laid-out glyph, looking the picture up in the font at the pixel
 * size the text will have on screen. Upright text takes a path that snaps baselines to pixel rows,
 * while rotated or skewed text maps each corner through the transform.
 */
#include "platform/ui/TextDrawing.h"

#include "platform/ui/Font.h"

#include <cmath>

namespace platform {

void AppendTextQuads(DrawList2D& list, Font& font, const TextLayout& layout, float fontSize,
                     const Affine2& toScreen, Color color) {
    // The negated test also turns away a NaN size.
    if (!(fontSize > 0) || color.a <= 0) {
        return;
    }
    const float pixelsPerEm = fontSize * toScreen.ScaleY();
    // Upright text sits its baselines on whole pixels: a baseline between two pixel rows blurs
    // every horizontal stroke.
    const bool upright = toScreen.ex.y == 0 && toScreen.ey.x == 0;
    for (const LaidOutGlyph& g : layout.glyphs) {
        const Font::Glyph* image = font.GlyphFor(g.codepoint, pixelsPerEm);
        // A glyph without a picture adds no quad; the pens are already laid out, so its advance
        // still leaves a gap.
        if (!image) {
            continue;
        }
        // Glyph boxes are in ems, so fontSize brings them to layout units.
        Vec2 lo = image->min * fontSize, hi = image->max * fontSize;
        Vec2 corners[4];
        if (upright) {
            Vec2 origin = toScreen.Apply(g.pen);
            // A baseline at 100.4 moves to 100. x stays fractional, so letter spacing isn't
            // disturbed.
            origin.y = std::round(origin.y);
            float sx = toScreen.ex.x, sy = toScreen.ey.y;
            corners[0] = {origin.x + lo.x * sx, origin.y + lo.y * sy};
            corners[1] = {origin.x + hi.x * sx, origin.y + lo.y * sy};
            corners[2] = {origin.x + hi.x * sx, origin.y + hi.y * sy};
            corners[3] = {origin.x + lo.x * sx, origin.y + hi.y * sy};
        } else {
            corners[0] = toScreen.Apply(g.pen + Vec2{lo.x, lo.y});
            corners[1] = toScreen.Apply(g.pen + Vec2{hi.x, lo.y});
            corners[2] = toScreen.Apply(g.pen + Vec2{hi.x, hi.y});
            corners[3] = toScreen.Apply(g.pen + Vec2{lo.x, hi.y});
        }
        // Same order as the corners: v runs opposite to y, so the low edge takes uvMax.y.
        Vec2 uvs[4] = {{image->uvMin.x, image->uvMax.y},
                       {image->uvMax.x, image->uvMax.y},
                       {image->uvMax.x, image->uvMin.y},
                       {image->uvMin.x, image->uvMin.y}};
        list.AddQuad(font.atlas(), corners, uvs, color);
    }
}

} // namespace platform
