// The ten language fonts of the host, as data: the windows layer creates the
// real fonts from these descriptions once, when the main frame is built.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace korvane {

struct LangFontSpec {
    std::string_view face;  // UTF-8
    int height;             // logical units
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int pitchAndFamily = 0;
};

inline constexpr std::string_view kChineseFontFace = "宋体";
inline constexpr std::string_view kEnglishFontFace = "Times New Roman";
inline constexpr std::array<int, 5> kLangFontHeights = {12, 14, 16, 18, 20};
// The height given for any other request (callers pass -1 for "default").
inline constexpr int kChineseDefaultFontHeight = 14;
inline constexpr int kEnglishDefaultFontHeight = 16;

// All ten: the five Chinese fonts, then the five English ones.
std::span<const LangFontSpec> AllLangFonts();

// The font of the language for `height`: 12, 14, 16, 18 and 20 give that
// height, any other value the language's default height.
const LangFontSpec& GetLangFontSpec(bool english, int height);

}  // namespace korvane
