/*
 * Checks the unit code tables, the conversions between base units and the unit a numeric code
 * selects, and the unit lists that pages offer. Most tests walk a table of codes with worked
 * results. For pressure, a test stores the custom factor and the densities in a CDeviceData, lets
 * SetPressureUnitFactor fill a UnitScale, and then looks at its factor, offset and validity or
 * converts with it. An item counts as read once a float has been stored in it, so the order of
 * storing and converting decides whether the reader callback runs. Flow conversions take their
 * densities, pressure and temperature from a FlowMedium instead.
 */
#include "common/device_data.h"
#include "common/flow_units.h"
#include "common/unit_conversion.h"
#include "common/unit_lists.h"
#include "common/unit_table.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace units_test {

using namespace page;

// Covers the standard table of 178 entries, the form without code 243 and the form with three
// entries more.
TEST(UnitTable, TheThreeFormsHoldTheirEntriesInOrder) {
    const CodeTextTable standard = UnitTable();
    ASSERT_EQ(standard.size(), 178u);
    struct At {
        std::size_t index;
        int code;
        const char* text;
    };
    // The index is the position in the table, not the code: position 4 holds code 1. Since order
    // is part of the contract, both are checked at each spot.
    const At spots[] = {{0, 32, "degC"},      {4, 1, "inH20"},       {17, 14, "atm"},
                        {18, 145, "inH2O @60DegF"}, {19, 237, "MPa"},  {21, 239, "mmH2O @4DegC"},
                        {22, 15, "Cuft/min"}, {49, 235, "gal/d"},    {50, 20, "ft/s"},
                        {115, 100, "degTwad"}, {172, 242, "ft4H20"}, {173, 243, "us"},
                        {174, 250, "Not used"}, {177, 253, "Special"}};
    for (const At& a : spots) {
        EXPECT_EQ(standard[a.index].code, a.code) << a.index;
        EXPECT_STREQ(standard[a.index].text, a.text) << a.index;
    }
    std::set<int> codes;
    // The insertion reports false for a code already in the set. A duplicate would leave a search
    // by code with two candidates.
    for (const CodeText& e : standard) EXPECT_TRUE(codes.insert(e.code).second) << "duplicate " << e.code;

    const CodeTextTable without = UnitTable(UnitTableForm::WithoutMicroseconds);
    ASSERT_EQ(without.size(), 177u);
    EXPECT_EQ(FindCode(without, 243), nullptr);
    // This form is the standard table with position 173, code 243, taken out. Everything before it
    // keeps its place, and the four entries after it move up by one.
    for (std::size_t i = 0; i < 173; ++i) EXPECT_EQ(without[i].code, standard[i].code);
    for (std::size_t i = 173; i < 177; ++i) EXPECT_EQ(without[i].code, standard[i + 1].code);

    const CodeTextTable wider = UnitTable(UnitTableForm::WithNormalVolume);
    ASSERT_EQ(wider.size(), 181u);
    // The wider form keeps the standard codes at the first 178 positions, so a position found in
    // one form is valid in the other.
    for (std::size_t i = 0; i < 178; ++i) EXPECT_EQ(wider[i].code, standard[i].code);
    EXPECT_EQ(UnitText(172, UnitTableForm::WithNormalVolume), "Nm3");
    EXPECT_EQ(UnitText(188, UnitTableForm::WithNormalVolume), "Nm3/h");
    EXPECT_EQ(UnitText(190, UnitTableForm::WithNormalVolume), "Nm3/s");
    // A code that the chosen form does not hold gives an empty text, not an error. Code 188 has a
    // name only in the wider form.
    EXPECT_EQ(UnitText(188), "");
    EXPECT_EQ(UnitText(12), "kPa");
    EXPECT_EQ(UnitText(999), "");
}

// One expected conversion: value in the unit = base value * factor + offset. In the tables here
// only code 33 has an offset, 32.
struct FactorCase {
    int code;
    double factor;
    double offset;
};

// kPa (and the other base units) to the unit of each code.
const FactorCase kStandardFactors[] = {
    {12, 1, 0}, {19, 1, 0}, {32, 1, 0}, {75, 1, 0}, {99, 1, 0},
    {1, 4.021841519415784, 0}, {2, 0.2953020051309764, 0}, {3, 0.33515345995131535, 0},
    {4, 102.15477459316091, 0}, {5, 7.500670930326799, 0}, {13, 7.500670930326799, 0},
    {6, 0.1450377376085819, 0}, {7, 0.01, 0}, {8, 10, 0}, {200, 10, 0}, {9, 10.197162129779283, 0},
    {10, 0.010197162129779284, 0}, {202, 0.010197162129779284, 0}, {11, 1000, 0},
    {14, 0.009869232667160128, 0}, {28, 0.0002777777777777778, 0}, {73, 0.0002777777777777778, 0},
    {33, 1.8, 32}, {242, 0.3345525633129686, 0}, {238, 4.014630759755624, 0}, {239, 101.97162129779284, 0},
    {201, 0.10215477459316091, 0}, {240, 0.10215477459316091, 0}, {203, 20.8854342156358, 0}, {237, 0.001, 0},
    {241, 0.007500670930326798, 0},
};
// Level units, divided by the medium density.
const FactorCase kLevelFactors[] = {
    {44, 0.3345525633129686, 0}, {45, 0.10197162129779283, 0}, {46, 1, 0},
    {47, 4.014630759755624, 0},  {48, 10.197162129779283, 0},  {49, 101.97162129779284, 0},
};
// This form has its own rounding and its own gaps: codes 44, 47, 28 and 242 come out at 1 although
// the standard tables give them a factor. Codes 4 and 49 share one factor, and so do 45, 201 and
// 240.
const FactorCase kOwnRoundedFactors[] = {
    {1, 4.0218467, 0}, {2, 0.29530007, 0}, {3, 0.33515255, 0}, {4, 102.15490627, 0}, {49, 102.15490627, 0},
    {5, 7.50062345, 0}, {13, 7.50062345, 0}, {6, 0.14503785, 0}, {7, 0.01, 0}, {8, 10, 0}, {200, 10, 0},
    {9, 10.19719122, 0}, {10, 0.01019719, 0}, {11, 1000, 0}, {14, 0.00986925, 0}, {202, 0.01001971436, 0},
    {203, 20.885625, 0}, {237, 0.001, 0}, {238, 4.01462749, 0}, {239, 101.97191224, 0}, {45, 0.10215490627, 0},
    {201, 0.10215490627, 0}, {240, 0.10215490627, 0}, {48, 10.215490627, 0}, {241, 0.00750062345, 0},
    {33, 1.8, 32}, {44, 1, 0}, {47, 1, 0}, {28, 1, 0}, {242, 1, 0}, {12, 1, 0},
};

// Storing the bytes also marks the item as read. A density of 0 stored here is therefore a
// different state from a density never stored, for which a reading form calls its reader first.
void SetDensity(CDeviceData& d, float density) {
    const auto bytes = testing_support::FloatBytes(density);
    d.CustomUnitSecondValue.StoreFloat(bytes);
}

// Sets the factor that code 253, the custom unit, is worked out from.
void SetCustomFactor(CDeviceData& d, float factor) {
    const auto bytes = testing_support::FloatBytes(factor);
    d.CustomUnitFactor.StoreFloat(bytes);
}

TEST(PressureUnitFactor, EveryCodeOfTheTable) {
    for (PressureFactorForm form :
         {PressureFactorForm::ReadsDensity, PressureFactorForm::CurrentDensity, PressureFactorForm::NoDensity}) {
        CDeviceData d;
        // With a density of 1 the level factors come out undivided, so all three forms can be
        // checked against the same numbers. It is stored up front because no reader is passed.
        SetDensity(d, 1.0f);
        for (const FactorCase& c : kStandardFactors) {
            // A new scale for each code, so that a code without an entry cannot pass on the factor
            // left by the one before it.
            UnitScale s;
            SetPressureUnitFactor(s, c.code, form, d);
            EXPECT_DOUBLE_EQ(s.factor, c.factor) << c.code;
            EXPECT_DOUBLE_EQ(s.offset, c.offset) << c.code;
            EXPECT_TRUE(s.valid);
        }
        for (const FactorCase& c : kLevelFactors) {
            UnitScale s;
            SetPressureUnitFactor(s, c.code, form, d);
            EXPECT_DOUBLE_EQ(s.factor, c.factor) << c.code;
        }
    }
    // No density is stored in this device: the OwnRounded form does not divide its level codes, so
    // it must give its factors without one.
    CDeviceData d;
    for (const FactorCase& c : kOwnRoundedFactors) {
        UnitScale s;
        SetPressureUnitFactor(s, c.code, PressureFactorForm::OwnRounded, d);
        EXPECT_DOUBLE_EQ(s.factor, c.factor) << c.code;
        EXPECT_DOUBLE_EQ(s.offset, c.offset) << c.code;
    }
}

TEST(PressureUnitFactor, TheExamplesShowTheirUnits) {
    CDeviceData d;
    UnitScale s;
    SetPressureUnitFactor(s, 6, PressureFactorForm::ReadsDensity, d);
    // 100 kPa * 0.1450377 = 14.50377 psi. The temperature below uses the offset as well: 20 * 1.8
    // + 32 = 68.
    EXPECT_NEAR(s.Apply(100), 14.50377, 1e-5);
    SetPressureUnitFactor(s, 33, PressureFactorForm::ReadsDensity, d);
    EXPECT_DOUBLE_EQ(s.Apply(20), 68);
    // The same scale has just been used for code 33. Choosing kPa must set the offset back to 0,
    // or each pressure would show 32 too much.
    SetPressureUnitFactor(s, 12, PressureFactorForm::ReadsDensity, d);
    EXPECT_DOUBLE_EQ(s.offset, 0);
    SetCustomFactor(d, 2.0f);
    // The forms treat a custom factor of 2 in opposite ways: ReadsDensity takes its reciprocal,
    // 0.5, while OwnRounded multiplies it by 4.021847.
    SetPressureUnitFactor(s, 253, PressureFactorForm::ReadsDensity, d);
    EXPECT_DOUBLE_EQ(s.factor, 0.5);
    SetPressureUnitFactor(s, 253, PressureFactorForm::OwnRounded, d);
    EXPECT_DOUBLE_EQ(s.factor, 2.0f * 4.021847);
}

TEST(PressureUnitFactor, LevelsDivideByTheDensity) {
    CDeviceData d;
    SetDensity(d, 0.8f);
    UnitScale s;
    int reads = 0;
    // 0.1019716 / 0.8 = 0.1274645. A tolerance is used because 0.8 has no exact float.
    SetPressureUnitFactor(s, 45, PressureFactorForm::ReadsDensity, d, [&] { return ++reads; });
    EXPECT_EQ(reads, 0);  // already read: no command
    EXPECT_NEAR(s.factor, 0.1274645, 1e-6);
}

TEST(PressureUnitFactor, AnUnreadDensityIsReadFirst) {
    CDeviceData d;
    UnitScale s;
    int reads = 0;
    // The reader stores the density and returns 1 for success. The factor has to be worked out
    // after that call, from the value it just stored, and the read must happen once only.
    SetPressureUnitFactor(s, 45, PressureFactorForm::ReadsDensity, d, [&] {
        ++reads;
        SetDensity(d, 1.0f);
        return 1;
    });
    EXPECT_EQ(reads, 1);
    EXPECT_DOUBLE_EQ(s.factor, 0.10197162129779283);
    EXPECT_TRUE(s.valid);
}

TEST(PressureUnitFactor, NoUsableDensityLeavesValuesUnconverted) {
    struct Case {
        const char* name;
        PressureFactorForm form;
        // What the reader callback returns; 1 is the only result that counts as a successful read.
        int readResult;
        // Whether the reader stores a density before it returns, which is independent of the
        // result it reports.
        bool readStores;
        float density;
    };
    // A usable density needs a result of exactly 1, a value really stored, and a number other than
    // zero. Each row breaks one of these: a result of 2 is refused even though a good density
    // arrived, and a result of 1 is not enough if nothing was stored.
    const Case cases[] = {
        {"failed read", PressureFactorForm::ReadsDensity, 0, false, 1.0f},
        {"odd read result", PressureFactorForm::ReadsDensity, 2, true, 1.0f},
        {"read but short", PressureFactorForm::ReadsDensity, 1, false, 1.0f},
        {"zero density read", PressureFactorForm::ReadsDensity, 1, true, 0.0f},
        {"zero current density", PressureFactorForm::CurrentDensity, 1, false, 0.0f},
        {"nan density", PressureFactorForm::ReadsDensity, 1, true, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        CDeviceData d;
        UnitScale s;
        SetPressureUnitFactor(s, 49, c.form, d, [&] {
            if (c.readStores) SetDensity(d, c.density);
            return c.readResult;
        });
        EXPECT_FALSE(s.valid) << c.name;
        // Without a valid factor Apply hands the number back as it came, while Format shows
        // dashes. Code that displays through Format therefore never shows an unconverted number
        // beside the chosen unit.
        EXPECT_EQ(s.Apply(12.5), 12.5) << c.name;
        EXPECT_EQ(s.Format(12.5), "---") << c.name;
    }
}

// Nothing is stored here, so the custom factor is 0. The reciprocal rule would divide by zero and
// the multiplying rule would give a factor of 0 that cannot be undone, so both mark the scale as
// invalid.
TEST(PressureUnitFactor, AZeroCustomFactorLeavesValuesUnconverted) {
    CDeviceData d;
    UnitScale s;
    SetPressureUnitFactor(s, 253, PressureFactorForm::ReadsDensity, d);
    EXPECT_FALSE(s.valid);
    EXPECT_EQ(s.Format(3), "---");
    SetPressureUnitFactor(s, 253, PressureFactorForm::OwnRounded, d);
    EXPECT_FALSE(s.valid);
    // A later usable unit makes it valid again.
    SetPressureUnitFactor(s, 7, PressureFactorForm::ReadsDensity, d);
    EXPECT_TRUE(s.valid);
    // 100 * 0.01 = 1, printed with the two decimals asked for.
    EXPECT_EQ(s.Format(100, 2), "1.00");
}

TEST(PressureUnitFactor, OneFamilyKeepsTheFactorForTheCustomUnit) {
    CDeviceData d;
    SetCustomFactor(d, 4.0f);
    UnitScale s;
    SetPressureUnitFactor(s, 6, PressureFactorForm::NoDensity, d);
    // The custom factor of 4 is ignored in this form: code 253 leaves the factor of the unit
    // chosen before it, here that of code 6. The result thus depends on the order of the calls on
    // one scale.
    SetPressureUnitFactor(s, 253, PressureFactorForm::NoDensity, d);
    EXPECT_DOUBLE_EQ(s.factor, 0.1450377376085819);
    SetPressureUnitFactor(s, 48, PressureFactorForm::NoDensity, d);  // no density, no read
    EXPECT_DOUBLE_EQ(s.factor, 10.197162129779283);
}

TEST(ConvertPressure, EveryFactorAndItsInverse) {
    // These factors are rounded to fewer digits than those that fill a UnitScale, so the two ways
    // of converting agree only roughly: code 1 is 4.02185 here and 4.0218415 there. Codes 12 and
    // 99 leave the value as it is.
    const FactorCase cases[] = {
        {1, 4.02185, 0},    {2, 0.2953, 0},     {3, 0.335154, 0},   {4, 102.154905, 0}, {5, 7.500623, 0},
        {13, 7.500623, 0},  {6, 0.145038, 0},   {7, 0.01, 0},       {8, 10, 0},         {9, 10.197191, 0},
        {10, 0.010197, 0},  {11, 1000, 0},      {14, 0.009869, 0},  {45, 0.102155, 0},  {240, 0.102155, 0},
        {48, 10.2154906, 0}, {49, 102.154906, 0}, {237, 0.001, 0},  {238, 4.014627, 0}, {239, 101.971912, 0},
        {241, 0.007501, 0}, {12, 1, 0},         {99, 1, 0},
    };
    for (const FactorCase& c : cases) {
        // The expected product is formed in double and rounded to float once. The way back
        // multiplies by the reciprocal of the factor, so 1 in code 7 is 1 / 0.01 = 100 kPa.
        EXPECT_FLOAT_EQ(ConvertPressure(c.code, 2.0f), static_cast<float>(2.0f * c.factor)) << c.code;
        EXPECT_FLOAT_EQ(ConvertPressureToKPa(c.code, 2.0f), static_cast<float>(2.0f * (1.0 / c.factor))) << c.code;
    }
    EXPECT_FLOAT_EQ(ConvertPressureToKPa(1, 1.0f), 0.24864179419918697f);
    EXPECT_FLOAT_EQ(ConvertPressureToKPa(7, 1.0f), 100.0f);
    // The second table keeps five decimals for these codes, for example 102.15491 for code 4 in
    // place of 102.154905.
    const FactorCase further[] = {{4, 102.15491, 0}, {49, 102.15491, 0}, {48, 10.21549, 0},
                                  {239, 101.97191, 0}, {1, 4.02185, 0}};
    for (const FactorCase& c : further)
        EXPECT_FLOAT_EQ(ConvertPressure(c.code, 2.0f, PressureTable::RoundedFurther), static_cast<float>(2.0f * c.factor))
            << c.code;
}

TEST(LengthAndTemperature, BothDirections) {
    // SetLengthUnitFactor goes from millimetres to the unit and ConvertLengthToMm goes back: 254
    // mm is 10 inches, and 1 inch is 25.4 mm. Code 49 is the millimetre itself and passes through.
    EXPECT_FLOAT_EQ(SetLengthUnitFactor(47, 254.0f), 10.0f);
    EXPECT_FLOAT_EQ(SetLengthUnitFactor(44, 304.8f), 1.0f);
    EXPECT_FLOAT_EQ(SetLengthUnitFactor(45, 1500.0f), 1.5f);
    EXPECT_FLOAT_EQ(SetLengthUnitFactor(48, 15.0f), 1.5f);
    EXPECT_FLOAT_EQ(SetLengthUnitFactor(49, 15.0f), 15.0f);
    EXPECT_FLOAT_EQ(ConvertLengthToMm(44, 1.0f), 304.8f);
    EXPECT_FLOAT_EQ(ConvertLengthToMm(45, 1.0f), 1000.0f);
    EXPECT_FLOAT_EQ(ConvertLengthToMm(47, 1.0f), 25.4f);
    EXPECT_FLOAT_EQ(ConvertLengthToMm(48, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(ConvertLengthToMm(12, 1.0f), 1.0f);
    // The double overloads are compared as doubles, so a detour through float inside them would
    // show up here.
    EXPECT_DOUBLE_EQ(ConvertLengthToMm(44, 1.0), 304.8);
    EXPECT_DOUBLE_EQ(SetLengthUnitFactor(47, 254.0), 10.0);

    EXPECT_FLOAT_EQ(ConvertTemperature(32, 20.0f), 20.0f);
    EXPECT_FLOAT_EQ(ConvertTemperature(33, 100.0f), 212.0f);
    EXPECT_FLOAT_EQ(ConvertTemperature(34, 0.0f), 491.67f);
    // Near zero a comparison by float steps allows almost no error, while subtracting two numbers
    // of about 273 leaves a rounding rest. Hence the fixed tolerance here and for the two
    // conversions back to 0 degC.
    EXPECT_NEAR(ConvertTemperature(35, -273.15f), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(ConvertTemperature(12, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(ConvertTemperatureToC(33, 212.0f), 100.0f);
    EXPECT_NEAR(ConvertTemperatureToC(34, 491.67f), 0.0f, 1e-4);
    EXPECT_NEAR(ConvertTemperatureToC(35, 273.15f), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(ConvertTemperatureToC(99, 7.0f), 7.0f);
}

// The factors are those for neutral conditions. The two flags say which further inputs a unit
// takes, so the test can work out the result for other conditions from the same row.
struct FlowCase {
    int code;
    double gas;     // result for v = 1 with k = 1 and densities 1 (gas) / 1 (liquid)
    double liquid;
    bool volume;    // takes k in gas mode
    bool mass;      // takes the density
};

TEST(ConvertFlow, EveryUnitInBothModes) {
    const double cuft = 35.314667;
    // The seven mass units have a liquid factor 1000 times their gas factor, as with code 75: 1
    // for gas and 1000 for liquid. Code 240 converts for a gas only.
    const FlowCase cases[] = {
        {15, cuft / 60, cuft / 60, true, false},      {16, 4.4028673, 4.4028673, true, false},
        {17, 16.666668, 16.666668, true, false},      {18, 3.6661525, 3.6661525, true, false},
        {19, 1, 1, true, false},                      {22, 0.07338112, 0.07338112, true, false},
        {24, 0.2777778, 0.2777778, true, false},      {26, cuft / 3600, cuft / 3600, true, false},
        {30, 219.96915, 219.96915, true, false},      {72, 1000, 1000000, false, true},
        {74, 0.016666668, 16.666668, false, true},    {75, 1, 1000, false, true},
        {78, 0.001, 1, false, true},                  {80, 0.0006123952, 0.6123952, false, true},
        {81, 0.03674371, 36.74371, false, true},      {82, 2.2046225, 2204.6225, false, true},
        {122, 1000, 1000, false, false},              {123, cuft / 60, cuft / 60, false, false},
        {130, cuft, cuft, true, false},               {131, 0.016666668, 0.016666668, true, false},
        {136, 264.17203, 264.17203, true, false},     {137, 0.061102543, 0.061102543, true, false},
        {138, 1000, 1000, true, false},               {175, 16.666666, 16.666666, false, false},
        {182, 0.016666668, 0.016666668, false, false}, {185, cuft, cuft, false, false},
        {186, cuft / 3600, cuft / 3600, false, false}, {240, 0.965285, 1, false, false},
        {99, 1, 1, false, false},
    };
    // T and P chosen so that k = 2; densities 3 (gas) and 5 (liquid).
    FlowMedium m;
    m.gasPressure = 0.1013f;
    m.gasTemperature = 2 * 273.15f;
    m.gasDensity = 3;
    m.liquidDensity = 5;
    // k = T * 0.1013 / (P * 273.15). With P at 0.1013 and T at twice 273.15 it is 2. It is
    // computed from the floats in the medium, so their rounding is part of the expected value.
    const double k = (static_cast<double>(m.gasTemperature) * 0.1013) / (static_cast<double>(m.gasPressure) * 273.15);
    for (const FlowCase& c : cases) {
        // A gas volume is multiplied by k and a mass by its medium's density; a liquid never takes
        // k. For a flow of 1, code 19 gives 2 as gas and 1 as liquid, and code 75 gives 3 as gas
        // and 5 * 1000 as liquid.
        const double gas = c.gas * (c.volume ? k : 1) * (c.mass ? 3 : 1);
        const double liquid = c.liquid * (c.mass ? 5 : 1);
        // The tolerance scales with the result, since the expected values run from below 0.01 to
        // several million.
        EXPECT_NEAR(ConvertFlow(kFlowGas, c.code, 1.0f, m), gas, std::fabs(gas) * 1e-6) << c.code;
        EXPECT_NEAR(ConvertFlow(kFlowLiquid, c.code, 1.0f, m), liquid, std::fabs(liquid) * 1e-6) << c.code;
        // A medium that is neither gas nor liquid returns the flow unchanged for every code.
        EXPECT_EQ(ConvertFlow(2, c.code, 1.5f, m), 1.5f) << c.code;
    }
}

TEST(ConvertFlow, AZeroPressureOrDensityLeavesTheFlowUnconverted) {
    FlowMedium m;  // all zero: no pressure, no densities
    // TryConvertFlow reports a missing result, ConvertFlow falls back to the input, and FormatFlow
    // shows dashes. A caller that must tell a failed conversion from a real number needs the
    // first.
    EXPECT_FALSE(TryConvertFlow(kFlowGas, 19, 10.0f, m));
    EXPECT_EQ(ConvertFlow(kFlowGas, 19, 10.0f, m), 10.0f);
    EXPECT_EQ(FormatFlow(kFlowGas, 19, 10.0f, m), "---");
    EXPECT_FALSE(TryConvertFlow(kFlowLiquid, 75, 10.0f, m));
    EXPECT_FALSE(TryConvertFlow(kFlowGas, 75, 10.0f, m));
    // Refusal depends on what the unit needs, not on the medium as a whole: a liquid volume takes
    // neither density nor gas state, and code 122 takes no k even for a gas.
    EXPECT_EQ(TryConvertFlow(kFlowLiquid, 19, 10.0f, m), 10.0f);  // needs neither
    EXPECT_EQ(TryConvertFlow(kFlowGas, 122, 10.0f, m), 10000.0f);
    m.gasPressure = 1;
    // The pressure is usable now, so it is the infinite temperature alone that leaves no result.
    m.gasTemperature = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(TryConvertFlow(kFlowGas, 19, 10.0f, m));
    // With P = 1 this temperature makes T * 0.1013 / (P * 273.15) equal to 1, so 10 stays 10 up to
    // float rounding.
    m.gasTemperature = 273.15f / 0.1013f;  // k = 1
    EXPECT_NEAR(*TryConvertFlow(kFlowGas, 19, 10.0f, m), 10.0f, 1e-4);
    EXPECT_EQ(FormatFlow(kFlowGas, 122, 1.0f, m, 1), "1000.0");
}

// The line trim tables' base flow: each unit of the table in both media
// against its hand-worked base, and back.
struct BaseFlowCase {
    int medium;
    int code;
    float value;
    double base;
};

TEST(BaseFlow, EveryUnitToTheBaseAndBack) {
    FlowMedium m;
    m.liquidDensity = 0.8f;
    m.gasDensity = 1.293f;
    m.gasPressure = 0.1013f;         // MPa
    m.gasTemperature = 546.3f;       // K: the gas state ratio b is 2
    // The same ratio as k above. Going to the base a gas volume is divided by it: 12.5 at b = 2
    // becomes 6.25.
    const double b = 546.3f * 0.1013 / (0.1013f * 273.15);
    // The expected bases are written as calculations to show the path. 4 in code 78 at a density
    // of 0.8 is 4 / 0.8 = 5, and 1 in code 131 as gas is 1 / (2 * 0.016666667) = 30.
    const BaseFlowCase cases[] = {
        {kFlowLiquid, 19, 12.5f, 12.5},
        {kFlowGas, 19, 12.5f, 12.5 / b},
        {kFlowLiquid, 15, 35.314667f, 35.314667 / 35.31466672148859 * 60},
        {kFlowGas, 26, 1.0f, 1.0 / 35.31466672148859 * 3600 / b},
        {kFlowLiquid, 17, 100.0f, 100.0 / 16.666667},
        {kFlowGas, 131, 1.0f, 1.0 / (b * 0.016666667)},
        {kFlowLiquid, 72, 800000.0f, 800000.0 / (0.8f * 1000000.0)},
        {kFlowGas, 75, 1293.0f, 1293.0 / 1.293f},   // 1000 Nm3/h
        {kFlowLiquid, 78, 4.0f, 4.0 / 0.8f},
        {kFlowGas, 82, 10.0f, 10.0 / (1.293f * 2.20462262)},
        {kFlowLiquid, 81, 10.0f, 10.0 / (0.8f * 1000.0 * 0.03674371033333333)},
        {kFlowGas, 122, 5000.0f, 5.0},              // normal litres: no gas state
        {kFlowLiquid, 175, 100.0f, 100.0 / 16.666666666666668},
        {kFlowGas, 186, 1.0f, 3600.0 / 35.31466672148859},
        {kFlowLiquid, 240, 7.0f, 7.0},              // only a gas converts code 240
        {kFlowGas, 240, 7.0f, 7.0 / 0.965285},
        {kFlowGas, 121, 7.0f, 7.0},                 // Nm3/h is the gas base itself
        {kFlowLiquid, 136, 264.17203728000004f, 1.0},
        {kFlowGas, 137, 0.5f, 0.5 / (b * 0.061102542089999996)},
    };
    for (const BaseFlowCase& c : cases) {
        const std::optional<float> base = ConvertFlowToBase(c.medium, c.code, c.value, m);
        ASSERT_TRUE(base) << c.code << " " << c.medium;
        EXPECT_FLOAT_EQ(*base, static_cast<float>(c.base)) << c.code << " " << c.medium;
        // The way back starts from the base already rounded to float, as a caller would hold it,
        // so the round trip must survive that loss within a few float steps.
        const std::optional<float> back = SetFlowUnitFactor(c.medium, c.code, *base, m);
        ASSERT_TRUE(back);
        EXPECT_FLOAT_EQ(*back, c.value) << c.code << " " << c.medium;
    }
}

TEST(BaseFlow, NoResultWhereTheMediumGivesNone) {
    FlowMedium m;   // every density, pressure and temperature 0
    EXPECT_FALSE(ConvertFlowToBase(kFlowLiquid, 75, 1.0f, m)) << "a liquid density of 0";
    EXPECT_FALSE(ConvertFlowToBase(kFlowGas, 75, 1.0f, m)) << "a gas density of 0";
    EXPECT_FALSE(ConvertFlowToBase(kFlowGas, 19, 1.0f, m)) << "a gas pressure of 0";
    // The pressure is made usable so that the next refusal comes from the temperature: at 0 the
    // gas ratio is 0, and the base would be a division by it. The opposite direction refuses the
    // same state.
    m.gasPressure = 0.1f;
    EXPECT_FALSE(ConvertFlowToBase(kFlowGas, 19, 1.0f, m)) << "a gas temperature of 0";
    EXPECT_FALSE(SetFlowUnitFactor(kFlowGas, 19, 1.0f, m));
    EXPECT_FALSE(ConvertFlowToBase(2, 19, 1.0f, m)) << "an unknown medium";
    EXPECT_EQ(ConvertFlowToBase(kFlowLiquid, 19, 3.0f, m), 3.0f) << "m3/h needs nothing";
    // 1e30 / (1e-30 * 1000000) is about 1e54. That fits a double but not a float, so there is no
    // result rather than an infinity.
    m.liquidDensity = 1e-30f;
    EXPECT_FALSE(ConvertFlowToBase(kFlowLiquid, 72, 1e30f, m)) << "a result past the float range";
}

TEST(BaseFlow, TheDensityCorrectionFactor) {
    FlowMedium m;
    m.mediumType = kFlowLiquid;
    m.floatDensity = 7.9f;
    m.liquidDensity = 1.0f;
    // The liquid factor is the root of (7.9 - 1) * d / (7.9 - d) for a liquid density d. At d = 1
    // this is 6.9 / 6.9, so the factor is exactly 1.
    EXPECT_EQ(DensityCorrectionFactor(m), 1.0);
    m.liquidDensity = 0.8f;
    // At 0.8 the radicand is about 6.9 * 0.8 / 7.1 = 0.777 and the root about 0.882. Both steps
    // are rounded to float as in the tested function, because the comparison below is exact.
    const float q = static_cast<float>((7.9f - 1.0) * 0.8f / (7.9f - 0.8f));
    EXPECT_EQ(DensityCorrectionFactor(m), static_cast<double>(static_cast<float>(std::sqrt(q))));
    m.floatDensity = 0.8f;   // equal densities: no factor
    EXPECT_FALSE(DensityCorrectionFactor(m));
    // (0.9 - 1) * 0.8 / (0.9 - 0.8) is about -0.8, which has no real root.
    m.floatDensity = 0.9f;   // a negative radicand
    EXPECT_FALSE(DensityCorrectionFactor(m));
    m.mediumType = kFlowGas;
    m.gasDensity = 1.293f;
    m.gasPressure = 0.1013f;
    m.gasTemperature = 293.15f;
    // This gas density, pressure and temperature together are the reference state, so the factor
    // is 1 up to rounding. A pressure of 0 then takes the result away.
    EXPECT_NEAR(*DensityCorrectionFactor(m), 1.0, 1e-6);
    m.gasPressure = 0;
    EXPECT_FALSE(DensityCorrectionFactor(m));
}

TEST(ConvertFlow, TheMediumComesFromTheValueSets) {
    CDeviceData d;
    // All the stored numbers differ, so a swapped set or index would show. Set 0 holds the liquid
    // density and then the float density; set 1 holds gas density, pressure and temperature. The
    // numbers arrive in the FlowMedium as stored, without a unit conversion.
    d.ValueSet0Value[0].StoreFloat(testing_support::FloatBytes(998));
    d.ValueSet1Value[0].StoreFloat(testing_support::FloatBytes(1.2f));
    d.ValueSet1Value[1].StoreFloat(testing_support::FloatBytes(101.3f));
    d.ValueSet1Value[2].StoreFloat(testing_support::FloatBytes(20));
    d.ValueSet0Value[1].StoreFloat(testing_support::FloatBytes(7.9f));
    const std::uint8_t gas[] = {1};
    // The selector value 1 picks gas as the medium. The values of the other set are still copied,
    // as the liquid density below shows.
    d.ValueSetSelector.StoreInteger(gas);
    const FlowMedium m = FlowMediumOf(d);
    EXPECT_EQ(m.mediumType, kFlowGas);
    EXPECT_EQ(m.floatDensity, 7.9f);
    EXPECT_EQ(m.liquidDensity, 998.0f);
    EXPECT_EQ(m.gasDensity, 1.2f);
    EXPECT_EQ(m.gasPressure, 101.3f);
    EXPECT_EQ(m.gasTemperature, 20.0f);
}

}  // namespace units_test

#include "common/host_link.h"
#include "common/shared_decoders.h"

namespace units_test {

TEST(PressureUnitFactor, TheDensityIsReadThroughTheHost) {
    testing_support::FakeHost host;
    CDeviceData d;
    korvane::ImplementationSettings settings;
    SharedDecoderSet set;
    set.cmd238And239 = CustomUnitFamily::SixCharText;
    // The decoders have to be installed before the read, since they turn the reply into the stored
    // items that the factor is then worked out from.
    InstallSharedDecoders(d, set, settings);
    HostLink link(&d);
    link.SetExeFunc(&testing_support::FakeHost::Entry);
    // After a leading byte and the six characters come two floats: the custom factor 2 and the
    // density 0.5. Only the second matters for code 45, and dividing by it doubles the factor.
    host.replies[239] = {testing_support::LongReply(
                             239, testing_support::Concat({{0, 'M', 'Y', 'U', 'N', 'I', 'T'},
                                                           testing_support::FloatBytes(2),
                                                           testing_support::FloatBytes(0.5f)})),
                         1};
    UnitScale s;
    // No density has been stored, so this form calls the reader, which goes through the host. The
    // factor is valid only if the reply has been decoded by the time the reader returns.
    SetPressureUnitFactor(s, 45, PressureFactorForm::ReadsDensity, d, DensityReader(link, settings));
    EXPECT_EQ(host.requestCount, 2);
    EXPECT_EQ(host.request[0], settings.guardPrefix[0]);
    EXPECT_EQ(host.request[1], settings.guardPrefix[1]);
    EXPECT_EQ(host.Codes().back(), 128);
    EXPECT_DOUBLE_EQ(s.factor, 0.10197162129779283 / 0.5);
}

}  // namespace units_test

namespace units_test {
namespace more {

// Stores the number in device byte order and so also marks the item as read.
void StoreFloat(CHartItem& item, float value) {
    const auto bytes = testing_support::FloatBytes(value);
    item.StoreFloat(bytes);
}

// One instrument state for every build: custom factor 2, second float 0.5,
// third float 4.
void ReadItems(CDeviceData& d) {
    // The three numbers pull the result in different directions: dividing by the second float
    // doubles a factor, and dividing by the third quarters it. A build that takes the wrong item
    // is therefore noticed.
    StoreFloat(d.CustomUnitFactor, 2.0f);
    StoreFloat(d.CustomUnitSecondValue, 0.5f);
    StoreFloat(d.CustomUnitThirdValue, 4.0f);
}

TEST(PressureFactorBuild, EachBuildTakesItsTableCustomRuleAndDivisor) {
    struct Case {
        const char* name;
        PressureFactorBuild build;
        int code;
        double factor;
        double offset;
    };
    using namespace pressure_build;
    // A build combines a factor table, a rule for code 253, and a divisor for the length codes.
    // With the items above, code 253 is 1 / 2 under the reciprocal rule and 2 times about 4.02
    // under a multiplying one. Code 46 has a table factor of 1, so only its divisor shows: 1 / 0.5
    // = 2.
    const Case cases[] = {
        {"reads, 253 reciprocal", kReadsDivisor, 253, 0.5, 0},
        {"reads, second divisor", kReadsDivisor, 45, 0.10197162129779283 / 0.5, 0},
        {"reads, 46 has only the divisor", kReadsDivisor, 46, 1 / 0.5, 0},
        {"reads, pressure unit undivided", kReadsDivisor, 1, 4.021841519415784, 0},
        {"third divisor", kReadsThirdDivisor, 49, 101.97162129779284 / 4, 0},
        {"third divisor, 253 reciprocal", kReadsThirdDivisor, 253, 0.5, 0},
        {"precise 253", kReadsThirdDivisorPrecise, 253, 2.0 * 4.02184667111751, 0},
        {"precise, third divisor", kReadsThirdDivisorPrecise, 45, 0.10197162129779283 / 4, 0},
        {"current, second", kCurrentDivisor, 48, 10.197162129779283 / 0.5, 0},
        {"current, third", kCurrentThirdDivisor, 48, 10.197162129779283 / 4, 0},
        {"exact, no divisor", kExactNoDivisor, 44, 0.3345525633129686, 0},
        {"exact, 48", kExactNoDivisor, 48, 10.197162129779283, 0},
        {"exact, rounded 253", kExactNoDivisor, 253, 2.0 * 4.0218467, 0},
        {"exact, degF", kExactNoDivisor, 33, 1.8, 32},
        {"rounded, 44 has no entry", kRoundedNoDivisor, 44, 1, 0},
        {"rounded, 49", kRoundedNoDivisor, 49, 102.15490627, 0},
        {"rounded, 48", kRoundedNoDivisor, 48, 10.215490627, 0},
        {"rounded, 253", kRoundedNoDivisor, 253, 2.0 * 4.0218467, 0},
        {"rounded, degF", kRoundedNoDivisor, 33, 1.8, 32},
        {"rounded, kPa", kRoundedNoDivisor, 12, 1, 0},
    };
    for (const Case& c : cases) {
        CDeviceData d;
        ReadItems(d);
        UnitScale s;
        int reads = 0;
        // The counter doubles as the result: a first call would return 1, a success, so an
        // unwanted read would not make the conversion fail and only the count gives it away.
        SetPressureUnitFactor(s, c.code, c.build, d, [&] { return ++reads; });
        EXPECT_EQ(reads, 0) << c.name;  // everything read: nothing sent
        EXPECT_TRUE(s.valid) << c.name;
        EXPECT_DOUBLE_EQ(s.factor, c.factor) << c.name;
        EXPECT_DOUBLE_EQ(s.offset, c.offset) << c.name;
    }
}

TEST(PressureFactorBuild, TheNamedFormsAreTheirBuilds) {
    // The older forms keep their own custom multiplier 4.021847.
    CDeviceData d;
    ReadItems(d);
    UnitScale s;
    // Three custom multipliers are in use: 4.021847, 4.0218467 and 4.02184667111751. They differ
    // only from the seventh decimal on, but the comparison in double tells them apart, so merging
    // them would change results.
    SetPressureUnitFactor(s, 253, PressureFactorForm::OwnRounded, d);
    EXPECT_DOUBLE_EQ(s.factor, 2.0f * 4.021847);
    SetPressureUnitFactor(s, 253, pressure_build::kRoundedNoDivisor, d);
    EXPECT_DOUBLE_EQ(s.factor, 2.0f * 4.0218467);
    SetPressureUnitFactor(s, 253, pressure_build::kReadsThirdDivisorPrecise, d);
    EXPECT_DOUBLE_EQ(s.factor, 2.0f * 4.02184667111751);
    // The older enum values are translated into builds by BuildOf, so a change to a build also
    // reaches the callers that still pass a form.
    EXPECT_EQ(BuildOf(PressureFactorForm::ReadsDensity).divisor, LengthDivisorRule::ReadFirst);
    EXPECT_EQ(BuildOf(PressureFactorForm::CurrentDensity).divisor, LengthDivisorRule::Current);
    EXPECT_EQ(BuildOf(PressureFactorForm::NoDensity).custom, CustomUnitRule::KeepPrevious);
}

TEST(PressureFactorBuild, TheThirdFloatIsReadWhenItIsUnread) {
    CDeviceData d;
    StoreFloat(d.CustomUnitSecondValue, 0.5f);  // the second float does not count
    UnitScale s;
    int reads = 0;
    // Only the item that the build divides by is looked at. The second float is stored, yet the
    // third is not, so the reader runs once and its 2 becomes the divisor.
    SetPressureUnitFactor(s, 45, pressure_build::kReadsThirdDivisor, d, [&] {
        ++reads;
        StoreFloat(d.CustomUnitThirdValue, 2.0f);
        return 1;
    });
    EXPECT_EQ(reads, 1);
    EXPECT_DOUBLE_EQ(s.factor, 0.10197162129779283 / 2);
    // A build that uses the items as they stand never reads.
    CDeviceData unread;
    // The third float of this device was never stored. The build takes it as it stands, as no
    // divisor, so the scale turns invalid although it held a good factor from the call before.
    SetPressureUnitFactor(s, 45, pressure_build::kCurrentThirdDivisor, unread, [&] { return ++reads; });
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(s.valid);
}

TEST(PressureFactorBuild, NoUsableFactorRefusesTheConversionBack) {
    struct Case {
        const char* name;
        PressureFactorBuild build;
        int code;
        int readResult;
    };
    using namespace pressure_build;
    // Nothing is stored in the devices, so the custom factor is 0 and the divisors are unread. In
    // the last row the reader would report success, but this build does not ask it.
    const Case cases[] = {
        {"zero custom factor, reciprocal", kReadsDivisor, 253, 1},
        {"zero custom factor, multiplied", kRoundedNoDivisor, 253, 1},
        {"zero custom factor, precise", kReadsThirdDivisorPrecise, 253, 1},
        {"divisor read fails", kReadsThirdDivisor, 47, 0},
        {"divisor never read", kCurrentDivisor, 44, 1},
    };
    for (const Case& c : cases) {
        CDeviceData d;
        UnitScale s;
        SetPressureUnitFactor(s, c.code, c.build, d, [&] { return c.readResult; });
        EXPECT_FALSE(s.valid) << c.name;
        // Unlike Apply, which passes a number through, ToBase gives no value at all here. A caller
        // thus cannot mistake a number in the shown unit for one in the base unit.
        EXPECT_FALSE(s.ToBase(10.0).has_value()) << c.name;
    }
}

TEST(UnitScale, ToBaseUndoesTheFactorAndOffset) {
    CDeviceData d;
    UnitScale s;
    SetPressureUnitFactor(s, 33, pressure_build::kRoundedNoDivisor, d);
    ASSERT_TRUE(s.ToBase(68.0).has_value());
    // The offset is taken off before the division: (68 - 32) / 1.8 = 20. For code 7 it is 2.5 /
    // 0.01 = 250.
    EXPECT_DOUBLE_EQ(*s.ToBase(68.0), 20.0);
    SetPressureUnitFactor(s, 7, pressure_build::kExactNoDivisor, d);
    EXPECT_DOUBLE_EQ(*s.ToBase(2.5), 250.0);
    // The factor of this scale is valid; it is the infinite input that yields no value.
    EXPECT_FALSE(s.ToBase(std::numeric_limits<double>::infinity()).has_value());
}

TEST(ConvertPressure, TheDocumentedEdges) {
    // ConvertPressure leaves these codes unchanged, even 253, 33, 44 and 47, for which
    // SetPressureUnitFactor works out a factor. The two functions cannot be swapped for one
    // another.
    for (int code : {12, 253, 33, 44, 47, 32}) {
        EXPECT_EQ(ConvertPressure(code, 1.5f), 1.5f) << code;
        EXPECT_EQ(ConvertPressureToKPa(code, 1.5f), 1.5f) << code;
    }
    // 102.154905 and 102.154906 differ only before the rounding to float.
    EXPECT_EQ(ConvertPressure(4, 1.0f), 102.1549072265625f);
    EXPECT_EQ(ConvertPressure(49, 1.0f), 102.1549072265625f);
    EXPECT_EQ(ConvertPressure(7, 250.0f), 2.5f);
    EXPECT_EQ(ConvertPressureToKPa(7, 2.5f), 250.0f);
    // Codes 45 and 240 share a factor here, so the results must be identical to the last bit, with
    // no tolerance.
    for (float x : {0.1f, 1.0f, 37.5f, -4.25f, 1e6f}) EXPECT_EQ(ConvertPressure(45, x), ConvertPressure(240, x)) << x;
    // The inverse is 1 / f taken in double, not a division by f.
    EXPECT_EQ(ConvertPressureToKPa(48, 1.0f), static_cast<float>(0.09789055065059724));
    EXPECT_EQ(ConvertPressureToKPa(241, 1.0f), static_cast<float>(133.3155579256099));
    // Only the low byte of the code counts.
    EXPECT_EQ(ConvertPressure(256 + 7, 250.0f), 2.5f);
    EXPECT_EQ(ConvertPressureToKPa(0x100 + 7, 2.5f), 250.0f);
}

TEST(LengthAndTemperature, MillimetresOnlyForTheFourLengthCodes) {
    // The codes that convert are 44, 45, 47 and 48. Code 49 is already millimetres, and 46 and the
    // others have no length factor, so they come back unchanged.
    for (int code : {46, 49, 12, 253}) EXPECT_EQ(ConvertLengthToMm(code, 3.25f), 3.25f) << code;
    // The product is taken with a double factor and rounded to float at the end. A float factor
    // would round twice and could miss these exact comparisons.
    EXPECT_EQ(ConvertLengthToMm(44, 0.1f), static_cast<float>(0.1f * 304.8));
    EXPECT_EQ(ConvertLengthToMm(47, 0.3f), static_cast<float>(0.3f * 25.4));
}

// The reciprocal rounded to a single: what a page that keeps its factor in
// a single gets for the custom unit; zero is no factor.
TEST(PressureFactorBuild, TheSingleReciprocalIsRoundedToASingle) {
    // Put together by hand from a table, a custom rule, a divisor rule and a divisor item, in that
    // order. The divisor plays no part for code 253.
    const PressureFactorBuild build{PressureFactorTable::Standard, CustomUnitRule::ReciprocalSingle,
                                    LengthDivisorRule::Current, LengthDivisorItem::Second};
    CDeviceData d;
    StoreFloat(d.CustomUnitFactor, 3.0f);
    UnitScale s;
    SetPressureUnitFactor(s, 253, build, d);
    EXPECT_TRUE(s.valid);
    // 1 / 3 rounded to float and widened again differs from the double quotient from about the
    // eighth digit on. The exact comparisons show that the rounding really takes place.
    EXPECT_EQ(s.factor, static_cast<double>(static_cast<float>(1.0 / 3.0)));
    EXPECT_NE(s.factor, 1.0 / 3.0);
    StoreFloat(d.CustomUnitFactor, 0.0f);
    // The scale still holds the good factor from before; a custom factor of 0 must mark it invalid
    // and not leave the old one in use.
    SetPressureUnitFactor(s, 253, build, d);
    EXPECT_FALSE(s.valid);
}

}  // namespace more

}  // namespace units_test

namespace units_test {
namespace more {

// The two builds of the later clone pages: the standard table with the
// precise custom multiplier and no divisor; and the standard table with
// every code but the thirteen pressure codes divided by the second value as
// it stands (253 its reciprocal), never read.
TEST(PressureFactorBuild, TheLaterClonePagesBuilds) {
    struct Case {
        const char* name;
        PressureFactorBuild build;
        int code;
        double factor;
        double offset;
    };
    using namespace pressure_build;
    // In the second build code 6 keeps 0.145 while code 5 is divided, 7.50067 / 0.5 = 15.00134,
    // and even kPa becomes 1 / 0.5 = 2. Code 33 is not divided and keeps its offset of 32.
    const Case cases[] = {
        {"precise, 45 undivided", kPreciseNoDivisor, 45, 0.10197162129779283, 0},
        {"precise, 253", kPreciseNoDivisor, 253, 2.0 * 4.02184667111751, 0},
        {"precise, 28", kPreciseNoDivisor, 28, 0.0002777777777777778, 0},
        {"all but pressure, psi", kDividesAllButPressure, 6, 0.1450377376085819, 0},
        {"all but pressure, degF", kDividesAllButPressure, 33, 1.8, 32},
        {"all but pressure, MPa", kDividesAllButPressure, 237, 0.001, 0},
        {"all but pressure, 203", kDividesAllButPressure, 203, 20.8854342156358, 0},
        {"all but pressure, mmHg divided", kDividesAllButPressure, 5, 7.500670930326799 / 0.5, 0},
        {"all but pressure, m", kDividesAllButPressure, 45, 0.10197162129779283 / 0.5, 0},
        {"all but pressure, cm", kDividesAllButPressure, 48, 10.197162129779283 / 0.5, 0},
        {"all but pressure, mH2O", kDividesAllButPressure, 240, 0.10215477459316091 / 0.5, 0},
        {"all but pressure, kPa", kDividesAllButPressure, 12, 1 / 0.5, 0},
        {"all but pressure, 253", kDividesAllButPressure, 253, 0.5, 0},
    };
    for (const Case& c : cases) {
        CDeviceData d;
        ReadItems(d);
        UnitScale s;
        int reads = 0;
        SetPressureUnitFactor(s, c.code, c.build, d, [&] { return ++reads; });
        EXPECT_EQ(reads, 0) << c.name;
        EXPECT_TRUE(s.valid) << c.name;
        EXPECT_DOUBLE_EQ(s.factor, c.factor) << c.name;
        EXPECT_DOUBLE_EQ(s.offset, c.offset) << c.name;
    }
    // An unread second value leaves a divided code without a factor, and
    // nothing is read for it; a pressure code keeps its own.
    CDeviceData unread;
    UnitScale s;
    int reads = 0;
    SetPressureUnitFactor(s, 45, kDividesAllButPressure, unread, [&] { return ++reads; });
    EXPECT_FALSE(s.valid);
    EXPECT_FALSE(s.ToBase(10.0).has_value());
    // The same scale was invalid a moment ago. Code 6 needs no divisor here, so it makes the scale
    // valid again without a read.
    SetPressureUnitFactor(s, 6, kDividesAllButPressure, unread, [&] { return ++reads; });
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(reads, 0);
}

}  // namespace more
namespace lists {

using namespace page;

// The trim pages' flow list and the range pages' are one list: the same
// codes in the same order and the same names, except that the trim pages do
// not line the gallon names up.
TEST(UnitLists, TheTrimFlowListIsTheRangeListWithPlainGallonNames) {
    const CodeTextTable plain = FlowUnitTable();
    const CodeTextTable lined = units::FlowWithSpecial();
    ASSERT_EQ(plain.size(), 29u);
    ASSERT_EQ(lined.size(), plain.size());
    const auto singleSpaced = [](std::string text) {
        // Takes one space away for as long as two or more stand before a bracket, so three spaces
        // become one after two rounds. Each round shortens the text, and the loop ends when no
        // pair is left.
        for (std::size_t at; (at = text.find("  (")) != std::string::npos;) text.erase(at, 1);
        return text;
    };
    // Only these four codes are compared with their spaces reduced. The other names must match
    // character for character, which keeps the three spaces in the scf name.
    const std::set<int> gallons{22, 136, 137, 30};
    for (std::size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(plain[k].code, lined[k].code) << k;
        const std::string expected = gallons.count(lined[k].code) ? singleSpaced(lined[k].text) : lined[k].text;
        EXPECT_EQ(std::string(plain[k].text), expected) << k;
    }
    EXPECT_STREQ(plain[19].text, "USG/s (USgal/s)");
    EXPECT_STREQ(lined[19].text, "USG/s   (USgal/s)");
    EXPECT_STREQ(plain[20].text, "USG/min (USgal/min)");
    // The scf name keeps its spaces in both.
    EXPECT_STREQ(plain[15].text, "scf/h   (SCFH)");
    EXPECT_EQ(plain.back().code, 253);
}

// The short lists several page kinds offer, entry by entry as they show
// them: a page that takes its list from here shows exactly these.
TEST(UnitLists, TheSharedShortListsHoldTheirEntriesInOrder) {
    // Codes are compared as well as names because a name need not be unique: in the density list
    // 105 and 106 both show "%".
    struct Listed {
        const char* name;
        CodeTextTable list;
        std::vector<std::pair<int, std::string>> entries;
    };
    const Listed cases[] = {
        {"flow of the pv kind", units::FlowOfPvKind(),
         {{190, "Nm3/s"}, {188, "Nm3/h"}, {28, "m3/s"}, {19, "m3/h"}, {24, "l/s"}, {138, "l/h"}, {73, "kg/s"},
          {75, "kg/h"}, {78, "t/h"}}},
        {"density", units::Density(),
         {{55, "cP"}, {91, "g/cm3"}, {92, "kg/m3"}, {101, "oBrix"}, {102, "degBaum hv"}, {103, "degBaum lt"},
          {105, "%"}, {106, "%"}, {108, "Proof"}}},
        {"pulse", units::Pulse(),
         {{43, "m3"}, {172, "Nm3"}, {61, "kg"}, {62, "T"}, {168, "scf"}, {112, "cf"}, {40, "USGal"}, {42, "UKGal"},
          {46, "bbl"}, {63, "lb"}}},
        {"temperature", units::Temperature(),
         {{32, "degC"}, {33, "degF"}, {34, "degR"}, {35, "degK"}, {36, "mV"}, {37, "ohm"}}},
        {"length, inch first", units::LengthInchFirst(),
         {{49, "mm"}, {48, "cm"}, {45, "m"}, {47, "inch"}, {44, "ft"}, {253, "Special"}}},
    };
    for (const Listed& c : cases) {
        // The sizes are asserted first, as the loop indexes both lists by the same position.
        ASSERT_EQ(c.list.size(), c.entries.size()) << c.name;
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(c.list[k].code, c.entries[k].first) << c.name << " " << k;
            EXPECT_EQ(std::string(c.list[k].text), c.entries[k].second) << c.name << " " << k;
        }
    }
    // The flow kind's list is the one the primary variable's flow kind picks.
    EXPECT_EQ(ListByPvKind(0).data(), units::FlowOfPvKind().data());
}

// The flow-kind lists are the two halves of the whole list, volume first.
TEST(UnitLists, TheFlowKindPicksVolumeMassOrTheWholeList) {
    // The whole list has 36 entries and the volume list 24, which leaves 12 for mass. The border
    // lies between "bbl/d" and "t/d".
    ASSERT_EQ(units::FlowAll().size(), 36u);
    EXPECT_EQ(units::FlowVolume().size(), 24u);
    EXPECT_STREQ(units::FlowVolume().back().text, "bbl/d");
    EXPECT_STREQ(units::FlowMass().front().text, "t/d");
    EXPECT_STREQ(units::FlowAll()[7].text, "Nm3/h   (20℃)");
    // The choice does not simply follow odd and even: 0, 2 and 4 give volume and 1, 3, 5 and 7
    // give mass, but 6 gets the whole list, as do the kinds outside the range, 8 and -1.
    for (int kind : {0, 2, 4}) EXPECT_EQ(ListByFlowKind(kind).data(), units::FlowVolume().data()) << kind;
    for (int kind : {1, 3, 5, 7}) EXPECT_EQ(ListByFlowKind(kind).data(), units::FlowMass().data()) << kind;
    for (int kind : {6, 8, -1}) EXPECT_EQ(ListByFlowKind(kind).size(), 36u) << kind;
}

}  // namespace lists
}  // namespace units_test
