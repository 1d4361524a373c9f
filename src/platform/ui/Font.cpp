/*
 * Reads a TrueType font and bakes its characters on demand into one texture atlas at a few fixed
 * sizes, from which text of other sizes is scaled. FromData checks the data, collects the
 * characters the font has and sets up the sizes unbaked. Prepare, also called by GlyphFor, picks a
 * size and bakes it on first use; a full atlas is enlarged and packed anew. Metrics and glyph
 * boxes are in ems, so callers multiply them by their text size, while texture coordinates depend
 * on the current atlas height.
 */
#include "platform/ui/Font.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform {
namespace {

constexpr int kAtlasWidth = 2048;
constexpr int kFirstAtlasHeight = 512;
constexpr int kMaxAtlasHeight = 4096;
// Small sizes get two samples per pixel across: glyphs then sit at half-pixel positions
// instead of being pushed to whole ones, which keeps the spacing of small labels even.
constexpr float kOversampleBelow = 40;

// Printable ASCII, the Latin-1 characters from 160 up, and some punctuation, signs and arrows; the
// control codes between are left out.
std::vector<int> WantedCodepoints() {
    std::vector<int> out;
    for (int c = 32; c <= 126; ++c) {
        out.push_back(c);
    }
    for (int c = 160; c <= 255; ++c) {
        out.push_back(c);
    }
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190,
                  0x2191, 0x2192, 0x2193, 0x2713, 0x2715, 0x25B6}) {
        out.push_back(c);
    }
    return out;
}

} // namespace

struct Font::Impl {
    struct Level {
        float size = 0;
        bool baked = false;
        bool failed = false;
        std::vector<stbtt_packedchar> chars;
        std::vector<Glyph> glyphs;
        // False for characters with an empty box, such as the space, which advance the text but
        // draw nothing.
        std::vector<bool> ink;
    };

    // The stbtt_fontinfo below points into these bytes, so they must stay unchanged after
    // stbtt_InitFont.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1;
    float ascent = 0.8f, descent = -0.2f, lineGap = 0;
    std::vector<int> codepoints;
    // Gives the position of a character in codepoints, which is also its position in the chars,
    // glyphs and ink of each baked level.
    std::unordered_map<char32_t, int> indexOf;
    mutable std::unordered_map<char32_t, float> advances;
    mutable std::unordered_map<uint64_t, float> kerning;
    std::vector<Level> levels;

    std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>();
    // One byte of coverage per pixel. The open pack context writes here through a raw pointer, so
    // the buffer may be replaced only together with a new context.
    std::vector<unsigned char> alpha;
    int height = kFirstAtlasHeight;
    stbtt_pack_context pack{};
    bool packOpen = false;

    ~Impl() {
        ClosePack();
        // The atlas may outlive its font (a text still holds it); its painter reads this font.
        if (texture) {
            texture->painter = nullptr;
        }
    }

    // Any open context must be closed first, as stbtt_PackBegin allocates what stbtt_PackEnd
    // frees. The one pixel of padding keeps linear filtering from mixing in neighbouring glyphs.
    void OpenPack() {
        alpha.assign(static_cast<size_t>(kAtlasWidth) * height, 0);
        stbtt_PackBegin(&pack, alpha.data(), kAtlasWidth, height, 0, 1, nullptr);
        packOpen = true;
    }
    void ClosePack() {
        if (packOpen) {
            stbtt_PackEnd(&pack);
            packOpen = false;
        }
    }

    bool PackLevel(Level& level) {
        unsigned int over = level.size < kOversampleBelow ? 2 : 1;
        stbtt_PackSetOversampling(&pack, over, 1);
        level.chars.assign(codepoints.size(), stbtt_packedchar{});
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes the size mean pixels per em, which agrees with emScale; a plain
        // number would mean the height from ascent to descent.
        range.font_size = STBTT_POINT_SIZE(level.size);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = level.chars.data();
        return stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1) != 0;
    }

    void MakeGlyphs(Level& level) {
        level.glyphs.assign(codepoints.size(), Glyph{});
        level.ink.assign(codepoints.size(), false);
        const float w = kAtlasWidth, h = static_cast<float>(height), s = level.size;
        for (size_t i = 0; i < codepoints.size(); ++i) {
            const stbtt_packedchar& pc = level.chars[i];
            level.ink[i] = pc.x1 > pc.x0 && pc.y1 > pc.y0;
            Glyph& g = level.glyphs[i];
            // stb_truetype counts y downward from the baseline, so the signs flip and the lower
            // edge yoff2 becomes the minimum. At size 24, a yoff of -18 becomes a top of 0.75 em.
            g.min = {pc.xoff / s, -pc.yoff2 / s};
            g.max = {pc.xoff2 / s, -pc.yoff / s};
            g.uvMin = {pc.x0 / w, pc.y0 / h};
            g.uvMax = {pc.x1 / w, pc.y1 / h};
        }
    }

    // Packs `wanted` next to the sizes already baked; when the atlas is full it grows and
    // every baked size is packed again, since their places move.
    void Bake(size_t wanted) {
        // The context stays open between bakes, so a later size goes into the space still free.
        if (!packOpen) {
            OpenPack();
        }
        if (PackLevel(levels[wanted])) {
            levels[wanted].baked = true;
            MakeGlyphs(levels[wanted]);
            UploadAtlas();
            return;
        }
        // The height doubles from 512 up to 4096. Each round starts with an empty buffer, which
        // also drops what the failed attempt had drawn.
        while (height < kMaxAtlasHeight) {
            height *= 2;
            ClosePack();
            OpenPack();
            bool fits = true;
            for (size_t i = 0; i < levels.size() && fits; ++i) {
                if (levels[i].baked || i == wanted) {
                    fits = PackLevel(levels[i]);
                }
            }
            if (fits) {
                levels[wanted].baked = true;
                for (Level& level : levels) {
                    if (level.baked) {
                        MakeGlyphs(level);
                    }
                }
                UploadAtlas();
                return;
            }
        }
        // Out of room even at the largest atlas: that size is drawn from a neighbouring one.
        LogWarning("font atlas is full; text at " + std::to_string(static_cast<int>(levels[wanted].size)) +
                   " px is drawn from another size");
        // LevelFor passes over a failed size from now on, so it is not tried again. The atlas is
        // then rebuilt from the baked sizes alone, without the glyphs of this one that did fit.
        levels[wanted].failed = true;
        ClosePack();
        OpenPack();
        for (Level& level : levels) {
            if (level.baked) {
                PackLevel(level); // fitted a smaller atlas before, so fits this one
                MakeGlyphs(level);
            }
        }
        UploadAtlas();
    }

    // The atlas keeps only its coverage; the white RGBA image the renderer takes is made from
    // it when uploaded and freed after, four bytes a pixel not held for the game's lifetime.
    void UploadAtlas() {
        Texture2D& t = *texture;
        t.width = kAtlasWidth;
        t.height = height;
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<uint8_t>().swap(t.rgba);
        // Captures this and reads alpha when it runs, not now; the destructor therefore removes it
        // from the texture.
        t.painter = [this](Texture2D& out) {
            out.rgba.resize(alpha.size() * 4);
            for (size_t i = 0; i < alpha.size(); ++i) {
                out.rgba[i * 4 + 0] = 255;
                out.rgba[i * 4 + 1] = 255;
                out.rgba[i * 4 + 2] = 255;
                out.rgba[i * 4 + 3] = alpha[i];
            }
        };
        t.dropAfterUpload = true;
        t.filterLinear = true;
        ++t.version;
    }

    size_t LevelFor(float pixelsPerEm) const {
        // Takes the first size that is large enough, so levels must be ascending. 25 px needs
        // 23.75 and uses 24; 26 px needs 24.7 and uses 36.
        for (size_t i = 0; i < levels.size(); ++i) {
            // A few percent of enlargement cannot be seen; it saves baking a size for it.
            if (!levels[i].failed && levels[i].size >= pixelsPerEm * 0.95f) {
                return i;
            }
        }
        // Nothing is large enough, as for text above about 126 px: the largest usable size is
        // enlarged.
        for (size_t i = levels.size(); i-- > 0;) {
            if (!levels[i].failed) {
                return i;
            }
        }
        return 0;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

const std::vector<float>& Font::BakeSizes() {
    static const std::vector<float> sizes = {24, 36, 54, 80, 120};
    return sizes;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = FromData(std::move(data), error);
    if (!font) {
        error = path + ": " + error;
    }
    return font;
}

std::shared_ptr<Font> Font::FromData(std::vector<unsigned char> data, std::string& error) {
    std::shared_ptr<Font> font(new Font());
    Impl& m = *font->impl_;
    m.data = std::move(data);
    // The table header of a TrueType file takes 12 bytes, so shorter data is refused before it is
    // read.
    if (m.data.size() < 12 || stbtt_GetFontOffsetForIndex(m.data.data(), 0) < 0 ||
        !stbtt_InitFont(&m.info, m.data.data(), stbtt_GetFontOffsetForIndex(m.data.data(), 0))) {
        error = "not a TrueType font";
        return nullptr;
    }
    // Converts font units to ems: with 2048 units per em, an advance of 1024 becomes 0.5.
    m.emScale = stbtt_ScaleForMappingEmToPixels(&m.info, 1.0f);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&m.info, &a, &d, &g);
    m.ascent = a * m.emScale;
    m.descent = d * m.emScale;
    m.lineGap = g * m.emScale;
    for (int c : WantedCodepoints()) {
        // Index 0 means the font lacks the character. The space is kept regardless.
        if (stbtt_FindGlyphIndex(&m.info, c) != 0 || c == ' ') {
            m.indexOf[static_cast<char32_t>(c)] = static_cast<int>(m.codepoints.size());
            m.codepoints.push_back(c);
        }
    }
    // Displayed falls back to '?', and GlyphFor looks the result up with at(), which throws for a
    // missing key.
    if (!m.indexOf.count(U'?')) {
        error = "the font has no '?' to stand in for missing characters";
        return nullptr;
    }
    for (float size : BakeSizes()) {
        Impl::Level level;
        level.size = size;
        m.levels.push_back(std::move(level));
    }
    return font;
}

float Font::ascent() const {
    return impl_->ascent;
}
float Font::descent() const {
    return impl_->descent;
}
float Font::lineGap() const {
    return impl_->lineGap;
}

char32_t Font::Displayed(char32_t c) const {
    return impl_->indexOf.count(c) ? c : U'?';
}

float Font::Advance(char32_t c) const {
    c = Displayed(c);
    auto it = impl_->advances.find(c);
    if (it != impl_->advances.end()) {
        return it->second;
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(c), &advance, &bearing);
    float em = advance * impl_->emScale;
    impl_->advances[c] = em;
    return em;
}

float Font::Kerning(char32_t left, char32_t right) const {
    left = Displayed(left);
    right = Displayed(right);
    // The left character fills the upper 32 bits, so "AV" and "VA" have separate entries.
    uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = impl_->kerning.find(key);
    if (it != impl_->kerning.end()) {
        return it->second;
    }
    float em = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) *
               impl_->emScale;
    impl_->kerning[key] = em;
    return em;
}

void Font::Prepare(float pixelsPerEm) {
    Impl& m = *impl_;
    size_t level = m.LevelFor(pixelsPerEm);
    if (!m.levels[level].baked && !m.levels[level].failed) {
        m.Bake(level);
    }
}

const Font::Glyph* Font::GlyphFor(char32_t c, float pixelsPerEm) {
    Impl& m = *impl_;
    Prepare(pixelsPerEm);
    // Chosen again, because a failed bake in Prepare changes the answer. If the new choice is not
    // baked yet, this call returns nullptr and the next Prepare bakes it.
    size_t level = m.LevelFor(pixelsPerEm);
    if (!m.levels[level].baked) {
        return nullptr;
    }
    int index = m.indexOf.at(Displayed(c));
    const Impl::Level& l = m.levels[level];
    // Texture coordinates copied from a glyph go stale when a later bake enlarges the atlas.
    return l.ink[static_cast<size_t>(index)] ? &l.glyphs[static_cast<size_t>(index)] : nullptr;
}

const Texture2D* Font::atlas() const {
    return impl_->texture.get();
}

} // namespace platform
