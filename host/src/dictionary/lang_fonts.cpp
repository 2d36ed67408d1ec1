/*
 * Keeps one constant table of ten font descriptions and picks rows by language and height. Callers
 * get views and references into that static table, so these stay valid.
 */
#include "dictionary/lang_fonts.h"

namespace korvane {
namespace {

// Each language's rows must follow the order of kLangFontHeights, because a height's position
// there is the row offset.
constexpr std::array<LangFontSpec, 10> kFonts = {{
    {kChineseFontFace, 12}, {kChineseFontFace, 14}, {kChineseFontFace, 16},
    {kChineseFontFace, 18}, {kChineseFontFace, 20},
    {kEnglishFontFace, 12}, {kEnglishFontFace, 14}, {kEnglishFontFace, 16},
    {kEnglishFontFace, 18}, {kEnglishFontFace, 20},
}};

}  // namespace

std::span<const LangFontSpec> AllLangFonts()
{
    return kFonts;
}

const LangFontSpec& GetLangFontSpec(bool english, int height)
{
    // English rows start at index 5: English with height -1 falls back to 16, position 2, so
    // kFonts[7].
    const std::size_t base = english ? kLangFontHeights.size() : 0;
    for (std::size_t i = 0; i < kLangFontHeights.size(); ++i) {
        if (kLangFontHeights[i] == height) return kFonts[base + i];
    }
    const int fallback = english ? kEnglishDefaultFontHeight : kChineseDefaultFontHeight;
    for (std::size_t i = 0; i < kLangFontHeights.size(); ++i) {
        if (kLangFontHeights[i] == fallback) return kFonts[base + i];
    }
    return kFonts[base];
}

}  // namespace korvane
