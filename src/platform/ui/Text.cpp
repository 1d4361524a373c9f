#include "platform/ui/Text.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/TextDrawing.h"

namespace platform {

void Text::Reflect(Registrar<Text>& r) {
    r.Field<&Text::font>("font")
        .Field<&Text::text>("text")
        .Field<&Text::fontSize>("fontSize")
        .Field<&Text::color>("color")
        .Field<&Text::alignment>("alignment")
        .Field<&Text::wrap>("wrap")
        .Field<&Text::lineSpacing>("lineSpacing")
        .Field<&Text::raycastTarget>("raycastTarget")
        .Method<&Text::SetText>("SetText");
}

Font* Text::ResolvedFont() const {
    if (font) {
        return font.get();
    }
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
    if (!cache_.valid || cache_.font != f || cache_.text != text || !(cache_.rect == local) ||
        !(cache_.settings == settings)) {
        cache_.font = f;
        cache_.text = text;
        cache_.rect = local;
        cache_.settings = settings;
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
        f->Prepare(fontSize * space.toScreen.ScaleY());
    }
}

void Text::Populate(DrawList2D& list, const ElementSpace& space) const {
    Font* f = ResolvedFont();
    if (!f || text.empty()) {
        return;
    }
    AppendTextQuads(list, *f, Layout(space.local), fontSize, space.toScreen, DrawColor());
}

} // namespace platform
