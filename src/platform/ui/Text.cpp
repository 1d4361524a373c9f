/*
 * Draws a string by laying it out in the element's local rectangle and appending glyph quads for
 * shadow, outline and fill. Prepare readies the font at the on-screen size, and Populate fetches
 * the layout and hands it to AppendTextQuads once per copy. The layout is cached between calls and
 * rebuilt when one of its inputs differs.
 */
#include "platform/ui/Text.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/TextDrawing.h"

namespace platform {

// SetText is registered as a method so that handlers can call it by name; the fields are reached
// by the names given here.
void Text::Reflect(Registrar<Text>& r) {
    r.Field<&Text::font>("font")
        .Field<&Text::text>("text")
        .Field<&Text::fontSize>("fontSize")
        .Field<&Text::color>("color")
        .Field<&Text::alignment>("alignment")
        .Field<&Text::wrap>("wrap")
        .Field<&Text::lineSpacing>("lineSpacing")
        .Field<&Text::outlineColor>("outlineColor")
        .Field<&Text::outlineWidth>("outlineWidth")
        .Field<&Text::shadowColor>("shadowColor")
        .Field<&Text::shadowOffset>("shadowOffset")
        .Field<&Text::raycastTarget>("raycastTarget")
        .Method<&Text::SetText>("SetText");
}

Font* Text::ResolvedFont() const {
    if (font) {
        return font.get();
    }
    // Shared by all texts, so the error is logged once per run and not on each draw. The lookup
    // itself is repeated, so a \"Default\" font registered later is still picked up.
    static bool warned = false;
    Font* fallback = AssetRegistry<Font>::Global().Find("Default").get();
    if (!fallback && !warned) {
        warned = true;
        LogError(World::PathOf(gameObject()) + ": Text: no font, and no \"Default\" font is registered "
                                               "(RegisterDefaultFonts); text is not drawn");
    }
    return fallback;
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

const TextLayout& Text::Layout(const Rect& local) const {
    const Font* f = ResolvedFont();
    TextSettings settings = Settings();
    // Compares everything LayOutText reads. Colours, outline and shadow are left out because they
    // don't move glyphs; a new setting that does must join this test through TextSettings.
    if (!cache_.valid || cache_.font != f || cache_.text != text || !(cache_.rect == local) ||
        !(cache_.settings == settings)) {
        cache_.font = f;
        cache_.text = text;
        cache_.rect = local;
        cache_.settings = settings;
        // Without a font the layout is empty: no lines and no glyphs.
        cache_.layout = f ? LayOutText(*f, text, local, settings) : TextLayout{};
        cache_.valid = true;
    }
    return cache_.layout;
}

const TextLayout& Text::Layout() const {
    return Layout(ComputeElementSpace(transform()).local);
}

void Text::Prepare(const ElementSpace& space) {
    if (Font* f = ResolvedFont()) {
        // Interface units times the vertical scale give pixels per em: size 36 at scale 2 asks for
        // 72, the same figure AppendTextQuads uses.
        f->Prepare(fontSize * space.toScreen.ScaleY());
    }
}

void Text::Populate(DrawList2D& list, const ElementSpace& space) const {
    Font* f = ResolvedFont();
    if (!f || text.empty()) {
        return;
    }
    const TextLayout& layout = Layout(space.local);
    const Color fill = DrawColor();
    // Shadow and outline fade along with the text: an outline alpha of 0.85 under a fill alpha of
    // 0.5 gives 0.425.
    auto faded = [&](Color c) { return Color{c.r, c.g, c.b, c.a * fill.a}; };
    auto shifted = [&](Vec2 offset) {
        Affine2 moved = space.toScreen;
        // The offset goes through the full transform, so it is in interface units and scales and
        // rotates with the element.
        moved.origin = space.toScreen.Apply(offset);
        return moved;
    };
    if (shadowColor.a > 0 && (shadowOffset.x != 0 || shadowOffset.y != 0)) {
        AppendTextQuads(list, *f, layout, fontSize, shifted(shadowOffset), faded(shadowColor));
    }
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // Eight copies on a circle: the diagonals pulled in so the rim is even all round.
        const float w = outlineWidth, d = outlineWidth * 0.7071f;
        // For a width of 2 the diagonals are about (1.41, 1.41), which is again 2 from the centre.
        const Vec2 ring[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const Vec2& offset : ring) {
            AppendTextQuads(list, *f, layout, fontSize, shifted(offset), faded(outlineColor));
        }
    }
    AppendTextQuads(list, *f, layout, fontSize, space.toScreen, fill);
}

} // namespace platform
