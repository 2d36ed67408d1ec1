/*
 * Pins down the fixed font table and how a font is picked from it by language and requested
 * height. AllLangFonts gives the whole table, and GetLangFontSpec returns one entry, falling back
 * to a default height for each language.
 */
#include "dictionary/lang_fonts.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(LangFonts, TenFontsOfTheTwoFaces)
{
    const auto fonts = AllLangFonts();
    ASSERT_EQ(fonts.size(), 10u);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // Entries 0 to 4 are the Chinese face and 5 to 9 the English one, both in the same height
        // order: entry 7 is Times New Roman at kLangFontHeights[2].
        EXPECT_EQ(fonts[i].face, i < 5 ? "宋体" : "Times New Roman");
        EXPECT_EQ(fonts[i].height, kLangFontHeights[i % 5]);
        EXPECT_EQ(fonts[i].weight, 400);
        EXPECT_FALSE(fonts[i].italic || fonts[i].underline || fonts[i].strikeOut);
        EXPECT_EQ(fonts[i].width, 0);
        EXPECT_EQ(fonts[i].charSet, 0);
    }
}

// A height outside the table gives the language's default, not the nearest size: 15 becomes 14 in
// Chinese and 16 in English.
TEST(LangFonts, HeightChoice)
{
    struct Case { bool english; int asked; int height; };
    const Case cases[] = {
        {false, 12, 12}, {false, 14, 14}, {false, 16, 16}, {false, 18, 18}, {false, 20, 20},
        {true, 12, 12}, {true, 20, 20},
        {false, -1, 14}, {true, -1, 16}, {false, 15, 14}, {true, 15, 16}, {true, 0, 16}, {false, 22, 14},
    };
    for (const auto& c : cases) {
        const LangFontSpec& font = GetLangFontSpec(c.english, c.asked);
        EXPECT_EQ(font.height, c.height) << "asked " << c.asked;
        EXPECT_EQ(font.face, c.english ? kEnglishFontFace : kChineseFontFace);
    }
}

}  // namespace
}  // namespace korvane
