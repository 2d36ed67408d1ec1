// GBK <-> UTF-8: Chinese text both ways, every GBK character round-trips,
// and bad input turns into '?' without stopping the conversion or throwing.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "platform/core.h"

namespace {

// The same text in both encodings. The test converts in each direction, so a pair must map one to
// one.
struct TextPair {
    std::string name;
    std::string utf8;
    std::string gbk;
};
void PrintTo(const TextPair& p, std::ostream* os) { *os << p.name; }

class GoodText : public testing::TestWithParam<TextPair> {};

TEST_P(GoodText, ConvertsBothWays) {
    EXPECT_EQ(Utf8ToGbk(GetParam().utf8), GetParam().gbk);
    EXPECT_EQ(GbkToUtf8(GetParam().gbk), GetParam().utf8);
}

// The trail byte 0x5D of 乚 is also the ASCII code of ']', so the converter must take the pair as a
// unit. EmbeddedNul passes explicit lengths, since a plain literal would stop at the NUL: 1 + 1 +
// 3 = 5 bytes in UTF-8 and 1 + 1 + 2 = 4 in GBK.
INSTANTIATE_TEST_SUITE_P(
    Gbk, GoodText,
    testing::Values(TextPair{"Empty", "", ""}, TextPair{"Ascii", "COM=3 ;x[y]", "COM=3 ;x[y]"},
                    TextPair{"Chinese", "压力变送器", "\xD1\xB9\xC1\xA6\xB1\xE4\xCB\xCD\xC6\xF7"},
                    TextPair{"Mixed", "错误: COM1", "\xB4\xED\xCE\xF3: COM1"},
                    TextPair{"TrailByteIsBracket", "[乚]", "[\x81\x5D]"},
                    TextPair{"Euro", "€", "\x80"},
                    TextPair{"EmbeddedNul", std::string("a\0中", 5), std::string("a\0\xD6\xD0", 4)}),
    [](const auto& info) { return info.param.name; });

// Damaged input and the exact output for it. Both directions share the type, so the encoding of
// each field depends on the suite.
struct BadCase {
    std::string name;
    std::string in;
    std::string out;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadGbk : public testing::TestWithParam<BadCase> {};
TEST_P(BadGbk, BecomesQuestionMarks) { EXPECT_EQ(GbkToUtf8(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(
    Gbk, BadGbk,
    testing::Values(BadCase{"InvalidByte", "\xFF", "?"},
                    BadCase{"LeadCutShortAtTheEnd", "a\x81", "a?"},
                    BadCase{"LeadBeforeAscii", "\x81 b", "? b"},
                    BadCase{"BetweenGoodCharacters", "\xD6\xD0\xFF\xCE\xC4", "中?文"},
                    BadCase{"UnmappedPairIsOneCharacter", "\xA1\x40x", "?x"},
                    BadCase{"Several", "\xFF\xFF=\xFF", "?" "?=?"}),
    [](const auto& info) { return info.param.name; });

class BadUtf8 : public testing::TestWithParam<BadCase> {};
TEST_P(BadUtf8, BecomesQuestionMarks) { EXPECT_EQ(Utf8ToGbk(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(
    Gbk, BadUtf8,
    testing::Values(BadCase{"CutShort", "\xC3", "?"},
                    BadCase{"BadContinuation", "\xC3(", "?("},
                    BadCase{"Surrogate", "\xED\xA0\x80z", "???z"},
                    BadCase{"Overlong", "\xC0\xAF", "??"},
                    BadCase{"NotInGbk", "a😀b₩c", "a?b?c"},
                    BadCase{"ChineseAroundBadByte", "中\xFF文", "\xD6\xD0?\xCE\xC4"}),
    [](const auto& info) { return info.param.name; });

// Every two-byte GBK character that converts at all comes back as the same
// two bytes: values written through the conversion stay byte-exact.
TEST(Gbk, EveryDoubleByteCharacterRoundTrips) {
    int converted = 0;
    // 126 lead bytes times 190 trail bytes make 23,940 pairs to try.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // 0x7F is not a trail byte in GBK.
            if (trail == 0x7F) continue;
            const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = GbkToUtf8(gbk);
            // Marks a pair without a mapping. A real '?' is the single byte 0x3F, so no mapped
            // pair is skipped here.
            if (utf8 == "?") continue;
            ++converted;
            ASSERT_EQ(Utf8ToGbk(utf8), gbk) << std::hex << lead << ' ' << trail;
        }
    }
    // Without this floor, a converter that answered '?' to each pair would skip the whole loop and
    // pass.
    EXPECT_GT(converted, 21000);  // GBK holds some 21,886 characters
}

TEST(Gbk, RandomBytesNeverStopTheConversion) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 64);
    for (int round = 0; round < 2000; ++round) {
        // Length 0 is possible, so the emptiness checks below also cover empty input.
        std::string in(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : in) c = static_cast<char>(byte(random));
        const std::string fromGbk = GbkToUtf8(in);
        const std::string fromUtf8 = Utf8ToGbk(in);
        // Every input byte yields at least part of an output character.
        EXPECT_EQ(fromGbk.empty(), in.empty());
        EXPECT_EQ(fromUtf8.empty(), in.empty());
        // And what came out is good text of its kind.
        EXPECT_EQ(Utf8ToGbk(fromGbk).find('?') == std::string::npos, fromGbk.find('?') == std::string::npos);
    }
}

}  // namespace
