// Text layout: wrapping at the rectangle's width, explicit breaks, the nine alignments.
#include "platform/assets/Assets.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextLayout.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

namespace {

using platform::Font;
using platform::LayOutText;
using platform::Rect;
using platform::TextAnchor;
using platform::TextLayout;
using platform::TextSettings;

// Lays out short strings with the default font at a fixed size of 40 and checks the resulting
// lines, baselines and pen positions. SetUp has to find the font first; if an assertion fails
// there, gtest skips the test body. Width measures text in that same font, so the tests derive
// their rectangles and expected positions from it instead of storing letter widths.
class UiTextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::RegisterDefaultFonts(testing_support::BuildFolder("fonts")));
        font = platform::AssetRegistry<Font>::Global().Find("Default").get();
        ASSERT_NE(font, nullptr);
    }
    TextLayout Lay(const std::string& text, Rect rect, TextAnchor alignment = TextAnchor::UpperLeft,
                   bool wrap = true) {
        TextSettings s;
        s.fontSize = 40;
        s.alignment = alignment;
        s.wrap = wrap;
        return LayOutText(*font, text, rect, s);
    }
    // Joins the lines with a bar, so an empty line shows as two bars in a row.
    static std::string Lines(const TextLayout& l) {
        std::string out;
        for (size_t i = 0; i < l.lines.size(); ++i) {
            out += (i ? "|" : "") + l.LineUtf8(i);
        }
        return out;
    }
    // A rectangle 1e6 wide leaves no reason to wrap. Text with an explicit break would give the
    // width of its first line alone.
    float Width(const std::string& s) { return Lay(s, {0, 0, 1e6f, 100}).lines[0].width; }
    Font* font = nullptr;
};

TEST_F(UiTextLayout, WrapsAtWordsWithinTheWidthAndKeepsExplicitBreaks) {
    // The extra unit keeps rounding from pushing "captain" to the next line, and "says" still
    // doesn't fit.
    const float twoWords = Width("the captain") + 1;
    TextLayout l = Lay("the captain says\nhold fast  now", {0, 0, twoWords, 400});
    // The two spaces after "fast" fall at a wrap and end up in neither line.
    EXPECT_EQ(Lines(l), "the captain|says|hold fast|now");
    for (const auto& line : l.lines) {
        EXPECT_LE(line.width, twoWords) << platform::EncodeUtf8(line.text);
    }
    EXPECT_EQ(Lines(Lay("the captain says", {0, 0, twoWords, 400}, TextAnchor::UpperLeft, false)),
              "the captain says")
        << "without wrapping a line runs over";
    EXPECT_EQ(Lines(Lay("a\n\nb", {0, 0, 500, 400})), "a||b") << "an empty line keeps its place";
}

TEST_F(UiTextLayout, AWordLongerThanTheLineIsBrokenBetweenLetters) {
    const float width = Width("abcd") + 1;
    TextLayout l = Lay("abcdefghij xy", {0, 0, width, 400});
    // The rest of the broken word, "ij", shares its line with the next word.
    EXPECT_EQ(Lines(l), "abcd|efgh|ij xy");
    EXPECT_EQ(Lines(Lay("abc", {0, 0, 0, 400})), "a|b|c") << "a zero width still makes progress";
}

TEST_F(UiTextLayout, AlignmentPlacesLinesInTheRectangle) {
    const Rect r{100, 200, 600, 300};
    const float lineHeight = font->LineHeight() * 40;
    // The font gives its descent as a negative number; the minus turns it into a distance below
    // the baseline.
    const float ascent = font->ascent() * 40, descent = -font->descent() * 40;
    struct Case {
        TextAnchor anchor;
        float firstBaseline;
        float lineStartOfShortLine; // "ab", the second line
    };
    const float ab = Width("ab");
    // Two lines are ascent + descent + lineHeight high. With 30, 10 and 40 that is 80, so around
    // the centre at 350 the top is 390 and the first baseline 360.
    const float blockMid = r.center().y + (ascent + descent + lineHeight) * 0.5f - ascent;
    const Case cases[] = {
        {TextAnchor::UpperLeft, r.yMax() - ascent, r.x},
        {TextAnchor::UpperRight, r.yMax() - ascent, r.xMax() - ab},
        {TextAnchor::MiddleCenter, blockMid, r.center().x - ab / 2},
        {TextAnchor::LowerLeft, r.y + descent + lineHeight, r.x},
        {TextAnchor::LowerCenter, r.y + descent + lineHeight, r.center().x - ab / 2},
    };
    for (const Case& c : cases) {
        TextLayout l = Lay("a longer line\nab", r, c.anchor);
        ASSERT_EQ(l.lines.size(), 2u);
        const std::string name = platform::EnumNames<TextAnchor>::Get()[static_cast<size_t>(c.anchor)];
        EXPECT_NEAR(l.lines[0].baseline, c.firstBaseline, 0.01f) << name;
        EXPECT_NEAR(l.lines[1].baseline, c.firstBaseline - lineHeight, 0.01f) << name;
        EXPECT_NEAR(l.lines[1].x, c.lineStartOfShortLine, 0.01f) << name;
        // The last glyph is the "b" of the second line, so its pen stands one kerned "a" after the
        // line's start.
        EXPECT_NEAR(l.glyphs.back().pen.x,
                    c.lineStartOfShortLine + font->Advance('a') * 40 + font->Kerning('a', 'b') * 40, 0.01f)
            << name;
    }
}

TEST_F(UiTextLayout, Utf8LettersAndUnknownCharactersAreLaidOut) {
    TextLayout l = Lay("Kapitän €5 \xE4\xB8\xAD", {0, 0, 2000, 100});
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lines[0].text, std::u32string(U"Kapitän €5 \u4E2D"));
    EXPECT_EQ(font->Displayed(U'\u4E2D'), U'?') << "a character the font lacks shows as '?'";
    // The byte FF can't occur in UTF-8 and decodes to U+FFFD. The literal is split because "b"
    // would otherwise be read as another hex digit.
    EXPECT_EQ(platform::DecodeUtf8("a\xFF"
                                   "b"),
              std::u32string(U"a\uFFFDb"));
}

} // namespace
