/*
 * Turns UTF-8 text into positioned glyphs. LayOutText decodes the text, cuts it into paragraphs at
 * line breaks, wraps each one into spans, then places the lines from the top of the block
 * downwards. Font metrics are in ems and are multiplied by the font size here. Wrapping, line
 * widths and pen positions all add the same advances and kerning, so they must be changed
 * together.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Font.h"

#include <algorithm>

namespace platform {
namespace {

// Half-open range of indices into one paragraph: end is not included.
struct Span {
    size_t begin, end;
};

// Result is in ems; the caller multiplies by the font size. Kerning counts only between two
// letters inside the range.
float Width(const Font& font, const std::u32string& s, size_t begin, size_t end) {
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        w += font.Advance(s[i]);
        if (i > begin) {
            w += font.Kerning(s[i - 1], s[i]);
        }
    }
    return w;
}

// Greedy wrapping: a line takes words while they fit; spaces at a break are dropped.
std::vector<Span> Wrap(const Font& font, const std::u32string& p, float size, float maxWidth) {
    std::vector<Span> out;
    size_t start = 0;
    const size_t n = p.size();
    // An empty paragraph still yields one empty span, so a blank line keeps its height.
    if (n == 0) {
        out.push_back({0, 0});
        return out;
    }
    while (start < n) {
        float w = 0;
        size_t i = start;
        size_t lastSpace = std::u32string::npos;
        for (; i < n; ++i) {
            float cw = font.Advance(p[i]) * size;
            // The first letter of a line has no left neighbour on that line, so it gets no
            // kerning.
            if (i > start) {
                cw += font.Kerning(p[i - 1], p[i]) * size;
            }
            // Spaces hang past the edge instead of forcing a break.
            if (p[i] == U' ') {
                // The i > start test below lets every line take at least one letter, so the loop
                // advances even when the width is 0.
                lastSpace = i;
            } else if (w + cw > maxWidth && i > start) {
                break;
            }
            w += cw;
        }
        if (i == n) {
            out.push_back({start, n});
            break;
        }
        // Without a usable space the word is cut before letter i. With letters one unit wide and a
        // width of 8, \"hello world\" overflows at index 8; the last space is at 5, so the line is
        // \"hello\" and the next starts at 6.
        size_t end = i, next = i;
        if (lastSpace != std::u32string::npos && lastSpace > start) {
            end = lastSpace;
            next = lastSpace + 1;
        }
        // lastSpace is the last of a run of spaces, so the earlier ones are trimmed here.
        while (end > start && p[end - 1] == U' ') {
            --end;
        }
        out.push_back({start, end});
        start = next;
        while (start < n && p[start] == U' ') {
            ++start;
        }
    }
    return out;
}

} // namespace

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The lead byte's high bits tell how many continuation bytes follow; −1 marks a byte that
        // can't start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // Catches both text that ends inside a character and a following byte that isn't a
            // continuation.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which
            // is U+20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so a good letter after it survives: C3 41 reads as U+FFFD
            // and then \"A\".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The reverse of DecodeUtf8, with the byte count chosen by the size of the code point: U+20AC is
// below 0x10000 and becomes E2 82 AC.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string TextLayout::LineUtf8(size_t index) const {
    return index < lines.size() ? EncodeUtf8(lines[index].text) : std::string();
}

TextLayout LayOutText(const Font& font, const std::string& text, const Rect& rect,
                      const TextSettings& settings) {
    TextLayout out;
    // A negative or NaN size counts as 0, which puts a line's glyphs all at one point.
    const float size = settings.fontSize > 0 ? settings.fontSize : 0;
    std::u32string all = DecodeUtf8(text);
    // Tabs become spaces before wrapping, so a line can break at them.
    std::replace(all.begin(), all.end(), U'\t', U' ');

    std::vector<std::u32string> lines;
    size_t paragraphStart = 0;
    // The extra step at i == size closes the last paragraph. Even empty text therefore gives one
    // line, which keeps lines.size() - 1 below from wrapping round.
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != U'\n') {
            continue;
        }
        std::u32string p = all.substr(paragraphStart, i - paragraphStart);
        // Drops the carriage return of a \"\\r\\n\" break.
        if (!p.empty() && p.back() == U'\r') {
            p.pop_back();
        }
        if (settings.wrap) {
            for (const Span& s : Wrap(font, p, size, rect.width)) {
                lines.push_back(p.substr(s.begin, s.end - s.begin));
            }
        } else {
            lines.push_back(p);
        }
        paragraphStart = i + 1;
    }

    const float ascent = font.ascent() * size;
    // Negated because the font gives descent as a negative number below the baseline.
    const float descent = -font.descent() * size;
    const float lineHeight = font.LineHeight() * size * settings.lineSpacing;
    // Line height counts only between baselines: ascent 8, descent 2 and three lines of 12 make 8
    // + 2 + 24 = 34.
    const float blockHeight = ascent + descent + lineHeight * static_cast<float>(lines.size() - 1);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    // y points up, so a block too tall for the rectangle runs over below for upper, on both sides
    // for middle, and above for lower alignment.
    float top = row == 0   ? rect.yMax()
                : row == 1 ? rect.center().y + blockHeight * 0.5f
                           : rect.yMin() + blockHeight;

    // Starts reversed so that the lines set the bounds, not the rectangle.
    float minX = rect.xMax(), maxX = rect.xMin();
    for (size_t li = 0; li < lines.size(); ++li) {
        LaidOutLine line;
        line.text = lines[li];
        line.width = Width(font, line.text, 0, line.text.size()) * size;
        line.baseline = top - ascent - lineHeight * static_cast<float>(li);
        line.x = column == 0   ? rect.xMin()
                 : column == 1 ? rect.center().x - line.width * 0.5f
                               : rect.xMax() - line.width;
        float pen = line.x;
        for (size_t i = 0; i < line.text.size(); ++i) {
            if (i > 0) {
                // Same sum as Width, so the pen ends at line.x + line.width.
                pen += font.Kerning(line.text[i - 1], line.text[i]) * size;
            }
            out.glyphs.push_back({line.text[i], {pen, line.baseline}});
            pen += font.Advance(line.text[i]) * size;
        }
        minX = std::min(minX, line.x);
        maxX = std::max(maxX, line.x + line.width);
        out.lines.push_back(std::move(line));
    }
    if (maxX < minX) {
        minX = maxX = rect.x;
    }
    out.bounds = {minX, top - blockHeight, maxX - minX, blockHeight};
    return out;
}

} // namespace platform
