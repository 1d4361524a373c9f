// A text in the element's rectangle: font by name ("Default" when none is given), size in
// interface units, colour, one of nine alignments, word wrapping at the rectangle's width
// and explicit "\n" breaks. Text is never shrunk to fit; what does not fit runs over.
#pragma once

#include "platform/assets/Assets.h"
#include "platform/reflect/Registrar.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace platform {

class Text : public Graphic {
public:
    AssetRef<Font> font;
    std::string text;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    Color outlineColor{0, 0, 0, 0.85f};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, 0};

    static void Reflect(Registrar<Text>& r);
    // For button events in scene data: show this text.
    void SetText(const std::string& value) { text = value; }

    // The font drawn with: `font`, else "Default"; nullptr when neither is registered.
    Font* ResolvedFont() const;
    // The layout in the element's local rectangle; recomputed only when something changed.
    const TextLayout& Layout(const Rect& local) const;
    const TextLayout& Layout() const;

    void Prepare(const ElementSpace& space) override;
    void Populate(DrawList2D& list, const ElementSpace& space) const override;

private:
    struct Cache {
        const Font* font = nullptr;
        std::string text;
        Rect rect;
        TextSettings settings;
        TextLayout layout;
        bool valid = false;
    };
    TextSettings Settings() const;
    mutable Cache cache_;
};

} // namespace platform
