// The instrument's LCD character code and the input checks that run before
// a Write sends anything.
#include "additional/frame.h"

#include <gtest/gtest.h>

namespace lcd_code_test {

using namespace additional;

// "M3/2" covers a letter, two digits, the slash and one blank of padding. The refused texts each
// break one rule: a small letter, digits without a code, six characters, and a sign outside the
// table.
TEST(LcdCharCode, CodesTheListedCharactersAndRefusesTheRest) {
    const auto codes = EncodeLcdUnitText("M3/2");
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, (std::array<std::uint8_t, 5>{12, 30, 27, 28, 26})) << "padded with the blank code";
    EXPECT_EQ(*EncodeLcdUnitText("AZ4"), (std::array<std::uint8_t, 5>{0, 25, 29, 26, 26}));
    for (const char* refused : {"m", "M5", "KPA10", "ABCDEF", "M-"}) EXPECT_FALSE(EncodeLcdUnitText(refused)) << refused;
}

TEST(LcdCharCode, DecodesBackWithoutTrailingBlanks) {
    const std::uint8_t stored[] = {12, 30, 27, 26, 26};
    EXPECT_EQ(DecodeLcdUnitText(stored), "M3/");
    // A code past the table shows as its offset character, one past the
    // printable range as '?', never as a broken byte.
    const std::uint8_t odd[] = {33, 200, 26, 0, 26};
    // 33 is past the table and shows as 'A' + 33 = 'b', and 200 is past the printable range. The
    // blank in the middle stays; only the last one is dropped.
    EXPECT_EQ(DecodeLcdUnitText(odd), "b? A");
}

// Gives factor and density values the sensitivity page accepts, then overwrites the one field
// under test, so a refusal can only come from that field. The defaults must be set first, or they
// would replace the tested value.
Snapshot Changed(FieldInput Snapshot::*field, std::string text, std::optional<double> value) {
    Snapshot s;
    s.factor.value = 1.0;
    s.density.value = 10.0;
    s.*field = FieldInput{true, std::move(text), value};
    return s;
}

// An input with one changed field and the answer expected from CheckInput.
struct RefusalCase {
    const char* name;
    const Variant& variant;
    Snapshot input;
    std::string refusal;   // "" accepted; else the key or compiled text
};

// A missing value stands for text that gave no usable number, so "abc" and "1e40" get the same
// key. The bounds of the sensitivity are inclusive at the top: 60 passes, 61 does not. A factor of
// 1e-45 is above zero, yet 0.248642 / 1e-45 is about 2.5e44, which no float can hold.
TEST(CheckInput, RefusesBeforeAnythingIsSent) {
    const RefusalCase cases[] = {
        {"typed text that is no number", Variant02(), Changed(&Snapshot::factor, "abc", std::nullopt), "err_not_a_number"},
        {"a correction out of range", Variant02(), Changed(&Snapshot::correction, "1e40", std::nullopt), "err_not_a_number"},
        {"any unit text on the base page", Variant02(), Changed(&Snapshot::unitText, "m/s^2", {}), ""},
        {"a level unit outside the code", Variant03(), Changed(&Snapshot::unitText, "M5", {}), "err_lcd_unit_char"},
        {"a level unit with a blank", Variant03(), Changed(&Snapshot::unitText, "M 3", {}), ""},
        {"a blank on the sensitivity page", Variant04(), Changed(&Snapshot::unitText, "M 3", {}), "错误: 自定义单位字符不合理!"},
        {"a sensitivity above 60", Variant04(), Changed(&Snapshot::density, "61", 61.0), "错误: 输出灵敏度系数不合理!"},
        {"a negative sensitivity", Variant04(), Changed(&Snapshot::density, "-1", -1.0), "错误: 输出灵敏度系数不合理!"},
        {"a sensitivity of 60", Variant04(), Changed(&Snapshot::density, "60", 60.0), ""},
        {"a factor of 0", Variant04(), Changed(&Snapshot::factor, "0", 0.0), "错误: 自定义单位系数不合理!"},
        {"a tiny factor", Variant04(), Changed(&Snapshot::factor, "1e-45", 1e-45), "错误: 自定义单位系数不合理!"},
    };
    for (const RefusalCase& c : cases) {
        const std::optional<Refusal> r = CheckInput(c.variant, c.input);
        // A refusal carries either a text key or a compiled text; the key wins when there is one.
        const std::string got = !r ? "" : r->textKey.empty() ? r->compiledText : r->textKey;
        EXPECT_EQ(got, c.refusal) << c.name;
    }
}

// Text, factor and sensitivity go out in one frame, so a new text also sends the sensitivity
// shown, here 75 and above 60, even though nobody changed it. The display switch travels
// separately and must not be blocked by it.
TEST(CheckInput, TheSensitivityPageChecksTheShownSensitivityWhenOnlyTheTextChanged) {
    Snapshot s = Changed(&Snapshot::unitText, "MPA", {});
    s.density = FieldInput{false, "75", 75.0};
    EXPECT_TRUE(CheckInput(Variant04(), s));
    Snapshot lcdOnly;
    lcdOnly.lcdChanged = true;
    lcdOnly.density = FieldInput{false, "75", 75.0};
    EXPECT_FALSE(CheckInput(Variant04(), lcdOnly)) << "the display alone checks nothing";
}

}  // namespace lcd_code_test
