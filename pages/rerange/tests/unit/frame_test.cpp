// The range frame without windows: the unit lists a mode chooses, the
// checks of a write, the serial number's text, and the conversions of the
// sensor limits to what the instrument takes.
#include "rerange/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace frame_test {

using namespace rerange;

// Keeps the table's order, so a test can compare positions as well as membership.
std::vector<int> Codes(page::CodeTextTable list) {
    std::vector<int> codes;
    for (const page::CodeText& e : list) codes.push_back(e.code);
    return codes;
}

// Runs both choosers over their modes. A row pins the length and the leading codes of a list; the
// two checks after the loop pin the last code of the longest list of each chooser.
TEST(UnitLists, TheModeChoosesTheList) {
    struct Row {
        int mode;
        page::CodeTextTable (*choose)(int);
        // A prefix, compared in order. It must not be longer than the list, since the comparison
        // steps that many entries from the list's start.
        std::vector<int> firstCodes;
        std::size_t count;
    };
    const std::vector<Row> rows{
        {0, ListByPvKind, {190, 188, 28}, 9},
        {2, ListByPvKind, {12}, 1},
        {3, ListByPvKind, {32}, 1},
        {1, ListByPvKind, {1, 2, 3}, 23},
        {255, ListByPvKind, {1, 2, 3}, 23},
        {0, ListByFlowKind, {29, 19, 131}, 24},
        {2, ListByFlowKind, {29, 19, 131}, 24},
        {4, ListByFlowKind, {29, 19, 131}, 24},
        {1, ListByFlowKind, {79, 78, 77}, 12},
        {5, ListByFlowKind, {79, 78, 77}, 12},
        {7, ListByFlowKind, {79, 78, 77}, 12},
        {6, ListByFlowKind, {29, 19, 131}, 36},
        {8, ListByFlowKind, {29, 19, 131}, 36},
    };
    for (const Row& r : rows) {
        const page::CodeTextTable list = r.choose(r.mode);
        EXPECT_EQ(list.size(), r.count) << "mode " << r.mode;
        const std::vector<int> codes = Codes(list);
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + static_cast<long>(r.firstCodes.size())), r.firstCodes)
            << "mode " << r.mode;
    }
    EXPECT_EQ(Codes(ListByPvKind(1)).back(), 253);
    // Mode 6 starts with the same codes as the 24-entry list and has 36 entries, 24 plus the 12 of
    // the other list, so its tail needs a check of its own.
    EXPECT_EQ(Codes(ListByFlowKind(6)).back(), 83);
}

TEST(UnitLists, TheFixedListsDifferWhereTheVariantsDo) {
    const auto has = [](page::CodeTextTable list, int code) {
        const std::vector<int> c = Codes(list);
        return std::find(c.begin(), c.end(), code) != c.end();
    };
    EXPECT_EQ(units::Pressure().size(), 27u);
    EXPECT_FALSE(has(units::Pressure(), 33));
    EXPECT_EQ(units::PressureWithDegF().size(), 28u);
    // Index 26 counts from zero: the 27th of 28 entries, the last but one.
    EXPECT_EQ(Codes(units::PressureWithDegF())[26], 33);   // degF right after degC
    EXPECT_EQ(units::PressureNoFt4().size(), 27u);
    EXPECT_FALSE(has(units::PressureNoFt4(), 242));
    EXPECT_EQ(units::PressureShort().size(), 25u);
    EXPECT_FALSE(has(units::PressureShort(), 44));
    EXPECT_FALSE(has(units::PressureShort(), 47));
    // Both length lists hold the same six codes and differ in the order of 44 and 47, so the whole
    // sequence is compared; a membership check could not tell them apart.
    EXPECT_EQ(Codes(units::LengthFt()), (std::vector<int>{49, 48, 45, 44, 47, 253}));
    EXPECT_EQ(Codes(units::LengthInchFirst()), (std::vector<int>{49, 48, 45, 47, 44, 253}));
    EXPECT_EQ(units::Flow().size(), 28u);
    EXPECT_FALSE(has(units::Flow(), 253));
    EXPECT_EQ(units::FlowWithSpecial().size(), 29u);
    EXPECT_STREQ(units::Flow()[14].text, "scf/min (SCFM)");
    EXPECT_EQ(UnitName(units::Temperature(), 35), "degK");
    // The expected answer for 12 is the word NULL as text, not an empty string.
    EXPECT_EQ(UnitName(units::Temperature(), 12), "NULL");
}

// The common starting point of the write and limit tests. Each test changes the settings it is
// about before it builds its RerangeData from the variant.
Variant BaseVariant() {
    Variant v{};
    v.pageId = "Test";
    v.pageIdCaption = "Note";
    v.units = units::Pressure();
    v.limitWrite = LimitWrite::KiloPascal;
    return v;
}

// A field the user has changed: the leading true marks it so. Text and value are set separately
// and nothing is parsed here, so the caller must keep them consistent; no value means the text is
// not a usable number.
Field Typed(std::string text, std::optional<double> value) { return Field{true, std::move(text), value}; }

TEST(WriteChecks, RefuseBeforeAnythingIsSent) {
    struct Row {
        const char* name;
        bool serialAlways;
        Snapshot snapshot;
        bool rangeUnitRead;
        // Empty when the write must be accepted; the row's key is then null and is not looked at.
        std::optional<int> refusedAt;
        const char* key;
        // A refusal told by the typed-value rule: its reason.
        std::optional<page::ParseError> typed = std::nullopt;
    };
    // 16777216 is 2^24, one past the highest serial number accepted, 16777215.
    Snapshot serialTooBig;
    serialTooBig.serial = Typed("16777216", 16777216);
    Snapshot serialBad;
    serialBad.serial = Typed("", std::nullopt);
    // The same serial out of bounds, but not marked as changed. It is refused when the variant has
    // serialCheckedAlways and passes otherwise.
    Snapshot shownSerialTooBig;
    shownSerialTooBig.serial = Field{false, "16777216", 16777216};
    Snapshot limitBad;
    limitBad.lowerLimit = Typed("x", std::nullopt);
    limitBad.upperLimit = Field{false, "100", 100};
    // One range end is typed and the other just shown, with no unit selected. Whether this passes
    // depends on RangeUnit having been read: a valid unit in the data makes up for the missing
    // selection.
    Snapshot rangeNoUnit;
    rangeNoUnit.upperRange = Typed("5", 5);
    rangeNoUnit.lowerRange = Field{false, "0", 0};
    // The lower end is not typed, yet its missing value must be refused once the upper end is
    // typed. The selected unit 12 gets the case past the unit check, which would otherwise refuse
    // first.
    Snapshot rangeBad = rangeNoUnit;
    rangeBad.lowerRange = Field{false, "inf", std::nullopt};
    rangeBad.selectedUnit = 12;
    // The serial sits exactly on the upper bound, and the selected unit 7 replaces the unit that
    // this row leaves unread.
    Snapshot fine = rangeNoUnit;
    fine.serial = Typed("16777215", 16777215);
    fine.selectedUnit = 7;

    const std::vector<Row> rows{
        {"serial above the limit", false, serialTooBig, true, kSerial, "err_snsr_sn_out_range"},
        {"empty serial", false, serialBad, true, kSerial, "err_not_a_number", page::ParseError::Empty},
        {"unchanged serial, not checked", false, shownSerialTooBig, true, std::nullopt, nullptr},
        {"unchanged serial, checked always", true, shownSerialTooBig, true, kSerial, "err_snsr_sn_out_range"},
        {"a limit not a number", false, limitBad, true, kLowerLimit, "err_not_a_number", page::ParseError::NotANumber},
        {"range without unit, unit unread", false, rangeNoUnit, false, kUnit, "err_range_unit_not_read"},
        {"range without unit, unit read", false, rangeNoUnit, true, std::nullopt, nullptr},
        {"shown range not finite", false, rangeBad, false, kLowerRange, "err_not_a_number", page::ParseError::NotANumber},
        {"all fine", false, fine, false, std::nullopt, nullptr},
    };
    for (const Row& r : rows) {
        // Variant and data are built afresh for each row, so a unit marked valid in one row cannot
        // let the next one pass.
        Variant v = BaseVariant();
        v.serialCheckedAlways = r.serialAlways;
        RerangeData data(v);
        if (r.rangeUnitRead) data.RangeUnit.MarkValid();
        const std::optional<Refusal> refusal = CheckWrite(v, data, r.snapshot);
        if (!r.refusedAt) {
            EXPECT_FALSE(refusal) << r.name;
            continue;
        }
        ASSERT_TRUE(refusal) << r.name;
        EXPECT_EQ(refusal->control, *r.refusedAt) << r.name;
        ASSERT_NE(refusal->message.key, nullptr) << r.name;
        EXPECT_STREQ(refusal->message.key, r.key) << r.name;
        EXPECT_EQ(refusal->typed.has_value(), r.typed.has_value()) << r.name;
        // Reasons are compared when both sides have one; the check above already reports a reason
        // present on one side alone.
        if (refusal->typed && r.typed) EXPECT_EQ(refusal->typed->error, *r.typed) << r.name;
    }
}

TEST(WriteChecks, CompiledTextVariantsRefuseWithTheirOwnTexts) {
    Variant v = BaseVariant();
    // A null key selects the compiled text. As the first check below shows, this also switches the
    // refusal of a serial that is not a number to a compiled text.
    v.serialOutOfRange = {nullptr, "错误: 传感器序列号超限!范围(0 ~ 16777215)"};
    RerangeData data(v);
    Snapshot s;
    s.serial = Typed("abc", std::nullopt);
    std::optional<Refusal> refusal = CheckWrite(v, data, s);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message.key, nullptr);
    EXPECT_STREQ(refusal->message.compiled, "错误: 请输入有效的数值!");
    ASSERT_TRUE(refusal->typed);   // told by the typed-value rule, naming the field
    EXPECT_EQ(refusal->typed->error, page::ParseError::NotANumber);
    // Past the bounds the variant's own text.
    s.serial = Typed("16777216", 16777216);
    refusal = CheckWrite(v, data, s);
    ASSERT_TRUE(refusal);
    // A number past the bounds is the variant's own refusal, so no typed-value reason comes with
    // it.
    EXPECT_FALSE(refusal->typed);
    EXPECT_EQ(refusal->message.key, nullptr);
    EXPECT_STREQ(refusal->message.compiled, "错误: 传感器序列号超限!范围(0 ~ 16777215)");
}

TEST(SensorLimits, LengthsGoInMillimetres) {
    Variant v = BaseVariant();
    v.limitWrite = LimitWrite::Millimetre;
    RerangeData data(v);
    page::HostLink link(&data);
    struct Row {
        int unit;
        double shown;
        float sent;
    };
    // The factors to millimetres are 1000, 304.8, 25.4, 10 and 1: for code 44, 2.0 times 304.8 is
    // 609.6. Code 253 goes through unchanged.
    const std::vector<Row> rows{{45, 1.5, 1500.0f}, {44, 2.0, 609.6f}, {47, 10.0, 254.0f},
                                {48, 12.5, 125.0f}, {49, 7.0, 7.0f},   {253, 3.25, 3.25f}};
    for (const Row& r : rows) {
        // Starts as true, so the check below proves that the call itself clears it.
        bool readFailed = true;
        const std::optional<LimitValues> sent = LimitsToInstrument(v, data, link, r.unit, r.shown, r.shown, &readFailed);
        ASSERT_TRUE(sent) << r.unit;
        EXPECT_FALSE(readFailed);
        EXPECT_FLOAT_EQ(sent->lower, r.sent) << r.unit;
        EXPECT_FLOAT_EQ(sent->upper, r.sent) << r.unit;
    }
    // 1e300 times 1000 still fits a double but is far beyond the largest float, about 3.4e38, so
    // the conversion must give no values. The flag pointer may be null.
    EXPECT_FALSE(LimitsToInstrument(v, data, link, 45, 1e300, 0, nullptr)) << "no infinity is sent";
}

}  // namespace frame_test

namespace frame_test {

// An item as a reply stores it (big-endian single float).
void Store(page::CHartItem& item, float value) {
    // Copying the bits and shifting them out highest first gives the same bytes on any host: 1.0f
    // is 0x3F800000 and becomes 3F 80 00 00.
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint8_t bytes[4]{std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8),
                                std::uint8_t(bits)};
    item.StoreFloat(bytes);
}

// The sensor limits in kPa by each pressure variant's build: shown value in
// `unit` to what goes into command 132.
TEST(SensorLimits, EachBuildConvertsToKiloPascal) {
    struct Row {
        const char* name;
        page::PressureFactorBuild build;
        page::CustomUnitFamily family;
        int unit;
        float customFactor;   // SpecialUnitFactor as read
        // Since 0 already means unread, a negative number stands for an item that was read and
        // holds zero.
        float divisor;        // LengthUnitDivisor as read (0: not read)
        double shown;
        double kPa;           // nothing expected when 0 and refused
        bool refused;
    };
    using namespace page::pressure_build;
    const auto six = page::CustomUnitFamily::SixCharText;
    const auto three = page::CustomUnitFamily::FiveCharThreeValues;
    const auto five = page::CustomUnitFamily::FiveCharWithCode;
    // The builds treat the custom unit differently. With kReadsDivisor the factor multiplies: 10
    // times 4 is 40 kPa. With kReadsThirdDivisorPrecise and kRoundedNoDivisor it divides, and
    // about 4.02185 units then make one kPa: 8.04369 / 2 / 4.02185 is 1. The length divisor scales
    // the result up: 1 m with 2 gives 2 / 0.101972, about 19.61 kPa. A zero factor or divisor is
    // refused.
    const std::vector<Row> rows{
        {"02 psi", kReadsDivisor, six, 6, 1, 1, 100, 100 / 0.1450377376085819, false},
        {"02 degF", kReadsDivisor, six, 33, 1, 1, 212, 100, false},
        {"02 kPa", kReadsDivisor, six, 12, 1, 1, 42.5, 42.5, false},
        {"02 Special", kReadsDivisor, six, 253, 4, 1, 10, 40, false},
        {"02 Special factor 0", kReadsDivisor, six, 253, 0, 1, 10, 0, true},
        {"02 m divided", kReadsDivisor, six, 45, 1, 2, 1, 2 / 0.10197162129779283, false},
        {"02 m divisor 0", kReadsDivisor, six, 45, 1, -1, 1, 0, true},
        {"03 Special precise", kReadsThirdDivisorPrecise, three, 253, 2, 1, 8.0436933422350, 1, false},
        {"03 cm third divisor", kReadsThirdDivisorPrecise, three, 48, 1, 4, 10.197162129779283, 4, false},
        {"05 psi rounded", kRoundedNoDivisor, five, 6, 1, 0, 0.14503785, 1, false},
        {"05 Special", kRoundedNoDivisor, five, 253, 0.5, 0, 4.0218467, 2, false},
        {"05 m not divided", kRoundedNoDivisor, five, 45, 1, 0, 0.10215490627, 1, false},
        {"13 cm exact", kExactNoDivisor, five, 48, 1, 0, 10.197162129779283, 1, false},
        {"13 Special factor 0", kExactNoDivisor, five, 253, 0, 0, 1, 0, true},
    };
    for (const Row& r : rows) {
        Variant v = BaseVariant();
        v.factor = r.build;
        v.customUnit = r.family;
        RerangeData data(v);
        Store(data.SpecialUnitFactor(), r.customFactor);
        // An item left unstored stays unread. A build that needs it would then ask the instrument,
        // and this link has no host to answer.
        if (r.divisor != 0) Store(data.LengthUnitDivisor(), r.divisor < 0 ? 0.0f : r.divisor);
        page::HostLink link(&data);
        bool readFailed = true;
        const std::optional<LimitValues> sent = LimitsToInstrument(v, data, link, r.unit, r.shown, r.shown, &readFailed);
        // Checked before the refused rows leave the loop: a zero factor or divisor is a refusal,
        // not a failed read.
        EXPECT_FALSE(readFailed) << r.name;
        if (r.refused) {
            EXPECT_FALSE(sent) << r.name;
            continue;
        }
        ASSERT_TRUE(sent) << r.name;
        // The instrument takes a single float, so the expected double is narrowed before the
        // comparison.
        EXPECT_FLOAT_EQ(sent->lower, static_cast<float>(r.kPa)) << r.name;
    }
}

// No values can mean two things, and the flag tells them apart: here it must be true because the
// divisor could not be read, while a refused value leaves it false.
TEST(SensorLimits, AnUnreadDivisorIsReadFirstAndAFailedReadIsAFailedCommand) {
    Variant v = BaseVariant();
    v.factor = page::pressure_build::kReadsDivisor;
    v.customUnit = page::CustomUnitFamily::SixCharText;
    RerangeData data(v);
    page::HostLink link(&data);   // no host: every command fails
    bool readFailed = false;
    EXPECT_FALSE(LimitsToInstrument(v, data, link, 45, 1, 2, &readFailed));
    EXPECT_TRUE(readFailed);
    // Units that need no divisor never read it.
    readFailed = true;
    // The same data and link, still without a divisor: unit 6 converts by a fixed factor, so it
    // succeeds and must clear the flag preset to true.
    EXPECT_TRUE(LimitsToInstrument(v, data, link, 6, 1, 2, &readFailed));
    EXPECT_FALSE(readFailed);
}

}  // namespace frame_test
