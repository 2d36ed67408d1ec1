/*
 * Exercises a printf-style formatter that takes typed arguments, and the companion check that
 * tells whether a format and its arguments fit. A table pairs each format with its output and its
 * verdict, and both functions run on each row, so they cannot drift apart. Where the verdict is
 * false, the expected output is the untouched format. Further tests cover a zero character inside
 * the result, long output and random input.
 */
#include "platform/checked_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace korvane {
namespace {

// A row with matches false repeats format in expected, which shows that no partly expanded text
// comes out.
struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
    bool matches;
};

TEST(CheckedFormat, Table)
{
    // Declared before the table because one row holds a string_view of it, and that view needs
    // storage that outlives the rows.
    const std::string port = "COM3";
    // Short sizes cut the value as C does: 70000 through %hd keeps 16 bits, 70000 - 65536 = 4464,
    // and 257 through %hhu keeps 8 bits, giving 1. A star takes its own int argument ahead of the
    // value, so {4, 1, 3, 2} means width 4 for 1, then width 3 for 2. One misfit rejects the whole
    // text: "%d %s" with 1 and 2 does not become "1 %s".
    const std::vector<FormatCase> cases = {
        // Plain texts and literal percent signs.
        {"no conversions", {}, "no conversions", true},
        {"", {}, "", true},
        {"100%%", {}, "100%", true},
        {"%%d", {}, "%d", true},
        // Integers.
        {"COM%d", {3}, "COM3", true},
        {"%d", {-42}, "-42", true},
        {"%5d|%-5d|%05d", {1, 2, 3}, "    1|2    |00003", true},
        {"%+d % d", {7, 7}, "+7  7", true},
        {"%04X%04X", {0x26u, 0x1234u}, "00261234", true},
        {"%02x", {255}, "ff", true},
        {"%u", {4000000000u}, "4000000000", true},
        {"%ld %lld %hd %hhu", {1, 2, 70000, 257}, "1 2 4464 1", true},
        {"%i", {INT_MIN}, std::to_string(INT_MIN), true},
        {"%c%c", {'O', 'K'}, "OK", true},
        {"%*d|%-*d", {4, 1, 3, 2}, "   1|2  ", true},
        // Floating point.
        {"%.3f", {3.14159}, "3.142", true},
        {"%8.2lf", {-1.5}, "   -1.50", true},
        {"%e", {1000.0}, "1.000000e+03", true},
        {"%g", {0.0001}, "0.0001", true},
        {"%.*f", {1, 2.25}, "2.2", true},
        {"%.*f|%*d", {-3, 0.5, -4, 7}, "0.500000|7   ", true},  // negative precision: none; width: left-aligned
        // Strings, including Chinese.
        {"%s->%s", {"基本设置", "量程"}, "基本设置->量程", true},
        {"端口%s已移除", {std::string_view(port)}, "端口COM3已移除", true},
        {"[%6s][%-6s][%.2s]", {"ab", "ab", "abc"}, "[    ab][ab    ][ab]", true},
        {"%s", {""}, "", true},
        // Mixed, as the page error report uses them.
        {"%s (command %d)", {"No response", 3}, "No response (command 3)", true},
        {"<%02X>Error", {0x8Au}, "<8A>Error", true},
        // Surplus arguments are ignored, as printf ignores them.
        {"COM%d", {3, 4}, "COM3", true},
        {"plain", {1}, "plain", true},
        // Mismatches: the text comes back as it stands.
        {"COM%d", {}, "COM%d", false},
        {"%s", {3}, "%s", false},
        {"%d", {"three"}, "%d", false},
        {"%d", {3.0}, "%d", false},
        {"%f", {3}, "%f", false},
        {"%s %d", {"a"}, "%s %d", false},
        {"%d %s", {1, 2}, "%d %s", false},
        {"%n", {1}, "%n", false},
        {"%p", {1}, "%p", false},
        {"%ls", {"x"}, "%ls", false},
        {"%Lf", {1.0}, "1.000000", true},
        {"%Ld", {1}, "%Ld", false},
        {"%hs", {"x"}, "%hs", false},
        {"%1$d", {1}, "%1$d", false},
        {"50%", {}, "50%", false},
        {"%", {}, "%", false},
        {"%-", {1}, "%-", false},
        {"%.", {1}, "%.", false},
        {"%k", {1}, "%k", false},
        {"%*d", {"w", 1}, "%*d", false},
        {"%*d", {1}, "%*d", false},
        {"%99999d", {1}, "%99999d", false},
        {"%.99999f", {1.0}, "%.99999f", false},
        {"%*d", {100000, 1}, "%*d", false},
        {"%I64d", {1}, "%I64d", false},
        {"错误%d: %s", {"x", 1}, "错误%d: %s", false},
    };
    for (const auto& c : cases) {
        // The format is added to the message because the rows have no name to tell them apart.
        EXPECT_EQ(CheckedFormat(c.format, c.args), c.expected) << "format \"" << c.format << "\"";
        EXPECT_EQ(FormatMatches(c.format, c.args), c.matches) << "format \"" << c.format << "\"";
    }
}

TEST(CheckedFormat, InitializerListAndEmbeddedCharacterZero)
{
    EXPECT_EQ(CheckedFormat("%d-%s", {5, "x"}), "5-x");
    const std::string withZero = CheckedFormat("a%cb", {0});
    // The length 3 is given because a string built from the bare literal would end at the zero.
    EXPECT_EQ(withZero, std::string("a\0b", 3));
}

TEST(CheckedFormat, LongOutputIsComplete)
{
    const std::string big(5000, 'x');
    EXPECT_EQ(CheckedFormat("[%s]", {std::string_view(big)}), "[" + big + "]");
    // The width makes 1023 blanks and one digit.
    EXPECT_EQ(CheckedFormat("%1024d", {1}).size(), 1024u);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Random formats and arguments: whatever the text, the result is either the
// formatted text or the text itself, and the sanitizers see nothing.
TEST(CheckedFormat, RandomTextsNeverMisbehave)
{
    // The repeated percent sign makes conversions more frequent than a single one would.
    const std::string alphabet = "%%%-+ #0123456789.*hlLzjtdiuoxXcfFeEgGaAsnp$'ab";
    const std::string strings[] = {"", "x", "中文", std::string(300, 'y')};
    // The seed is fixed, so a failure repeats. It must not be zero: the shifts and XORs below
    // would then give zero for ever.
    std::uint32_t state = 0x12345678u;
    auto next = [&]() { state ^= state << 13; state ^= state >> 17; state ^= state << 5; return state; };
    for (int round = 0; round < 20000; ++round) {
        std::string format;
        const int length = static_cast<int>(next() % 12);
        for (int i = 0; i < length; ++i) format += alphabet[next() % alphabet.size()];
        std::vector<FormatArg> args;
        const int count = static_cast<int>(next() % 4);
        for (int i = 0; i < count; ++i) {
            switch (next() % 4) {
            // Gives -1000 to 999, so the widths and precisions read through a star can be negative
            // too.
            case 0: args.emplace_back(static_cast<int>(next() % 2000) - 1000); break;
            case 1: args.emplace_back(static_cast<unsigned>(next())); break;
            case 2: args.emplace_back(static_cast<double>(static_cast<int>(next())) / 7.0); break;
            default: args.emplace_back(std::string_view(strings[next() % 4])); break;
            }
        }
        const std::string out = CheckedFormat(format, args);
        // Only a misfit has an output known beforehand. For a fitting format the round just has to
        // run through.
        if (!FormatMatches(format, args)) {
            EXPECT_EQ(out, format);
        }
    }
}

}  // namespace
}  // namespace korvane
