/*
 * Converts pressure, length, temperature and flow between base units and units given by numeric
 * codes, mostly by looking up a factor and multiplying. SetPressureUnitFactor leaves its result in
 * a UnitScale, which then formats values and reads them back; its valid flag says whether a factor
 * could be found. Flow conversions also take a FlowMedium, read from the device data by
 * FlowMediumOf, since their factors can depend on density, pressure and temperature. Device data
 * is read under its lock, which is released while the host is asked for a missing divisor.
 */
#include "common/unit_conversion.h"

#include "common/device_data.h"
#include "common/host_link.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <limits>

namespace page {

namespace {

// A unit code and the number its table relates to it; except in the length table, a base value is
// multiplied by it.
struct Factor {
    int code;
    double factor;
};

// The first match wins. A code without an entry gives `otherwise`, so by default the value passes
// through unchanged instead of failing.
double FactorOf(std::span<const Factor> table, int code, double otherwise = 1.0) {
    for (const Factor& f : table)
        if (f.code == code) return f.factor;
    return otherwise;
}

// kPa (and degC, m3/h, kg/h as base units) to the unit of the code.
constexpr Factor kPressureUnitFactors[] = {
    {1, 4.021841519415784},     {2, 0.2953020051309764},    {3, 0.33515345995131535},
    {4, 102.15477459316091},    {5, 7.500670930326799},     {13, 7.500670930326799},
    {6, 0.1450377376085819},    {7, 0.01},                  {8, 10},
    {200, 10},                  {9, 10.197162129779283},    {10, 0.010197162129779284},
    {202, 0.010197162129779284}, {11, 1000},                {14, 0.009869232667160128},
    {28, 0.0002777777777777778}, {73, 0.0002777777777777778}, {33, 1.8},
    {44, 0.3345525633129686},   {242, 0.3345525633129686},  {45, 0.10197162129779283},
    {47, 4.014630759755624},    {238, 4.014630759755624},   {48, 10.197162129779283},
    {49, 101.97162129779284},   {239, 101.97162129779284},  {201, 0.10215477459316091},
    {240, 0.10215477459316091}, {203, 20.8854342156358},    {237, 0.001},
    {241, 0.007500670930326798},
};

// The rounded factors one family carries instead.
constexpr Factor kOwnRoundedFactors[] = {
    {1, 4.0218467},      {2, 0.29530007},       {3, 0.33515255},      {4, 102.15490627},
    {49, 102.15490627},  {5, 7.50062345},       {13, 7.50062345},     {6, 0.14503785},
    {7, 0.01},           {8, 10},               {200, 10},            {9, 10.19719122},
    {10, 0.01019719},    {11, 1000},            {14, 0.00986925},     {202, 0.01001971436},
    {203, 20.885625},    {237, 0.001},          {238, 4.01462749},    {239, 101.97191224},
    {45, 0.10215490627}, {201, 0.10215490627},  {240, 0.10215490627}, {48, 10.215490627},
    {241, 0.00750062345}, {33, 1.8},
};
// BuildOf pairs this with the rounded table, yet it differs from that table's factor for code 1,
// which is 4.0218467.
constexpr double kOwnRoundedCustomFactor = 4.021847;

// The multipliers of the custom unit in the other builds; they are not the
// one above and must not be merged with it.
struct CustomMultiplier {
    CustomUnitRule rule;
    double multiplier;
};
constexpr CustomMultiplier kCustomUnitMultipliers[] = {
    {CustomUnitRule::TimesOwnRounded, kOwnRoundedCustomFactor},
    {CustomUnitRule::TimesRounded, 4.0218467},
    {CustomUnitRule::TimesPrecise, 4.02184667111751},
};

// KeepPrevious and the two reciprocal rules have no multiplier and give 0. SetPressureUnitFactor
// deals with them before it asks; for a rule that did get here, the 0 would mark the scale as
// invalid.
double CustomMultiplierOf(CustomUnitRule rule) {
    for (const CustomMultiplier& m : kCustomUnitMultipliers)
        if (m.rule == rule) return m.multiplier;
    return 0;
}

constexpr int kDegF = 33;
// Belongs to the factor 1.8: 100 degC is shown as 100 * 1.8 + 32 = 212.
constexpr double kDegFOffset = 32;
// The unit whose factor comes from the device data rather than from a table.
constexpr int kCustomUnit = 253;
// Codes 44 to 49 are the ones divided by a device value, unless the divisor rule is None or
// AllButPressure.
constexpr int kFirstLevelUnit = 44;
constexpr int kLastLevelUnit = 49;

// Used by ConvertPressure and its inverse only. These factors are coarser than those behind a
// UnitScale (code 1 is 4.02185 here and 4.0218415... there), so swapping the tables would change
// the last digits of results.
constexpr Factor kConvertPressureFactors[] = {
    {1, 4.02185},    {2, 0.2953},      {3, 0.335154},    {4, 102.154905},  {5, 7.500623},
    {13, 7.500623},  {6, 0.145038},    {7, 0.01},        {8, 10},          {9, 10.197191},
    {10, 0.010197},  {11, 1000},       {14, 0.009869},   {45, 0.102155},   {240, 0.102155},
    {48, 10.2154906}, {49, 102.154906}, {237, 0.001},    {238, 4.014627},  {239, 101.971912},
    {241, 0.007501},
};
// Three families round four of the factors further.
constexpr Factor kConvertPressureRoundedFurther[] = {
    {4, 102.15491}, {49, 102.15491}, {48, 10.21549}, {239, 101.97191},
};

// Each entry is the number of millimetres in one unit, so converting from mm divides by it: 508 mm
// in code 47 is 508 / 25.4 = 20.
constexpr Factor kLengthPerMm[] = {{44, 304.8}, {45, 1000}, {47, 25.4}, {48, 10}};

// The test for a number that is to serve as a factor or divisor: zero, infinity and NaN fail.
bool Usable(double x) { return std::isfinite(x) && x != 0.0; }

// The factor is stored even when it is unusable; valid has to be checked before it is relied on.
void SetScale(UnitScale& scale, double factor) {
    scale.factor = factor;
    scale.valid = Usable(factor);
}

}  // namespace

// An invalid scale shows the no-value text, so a factor left from an earlier unit does not produce
// a plausible but wrong number.
std::string UnitScale::Format(double value, int decimals, const FloatFormat& format) const {
    if (!valid) return std::string(kNoValueText);
    return FormatFloat(decimals, Apply(value), format);
}

// Takes the offset off before dividing, the reverse of the way out: 212 with factor 1.8 and offset
// 32 gives 100. A shown value that is not finite, or a quotient that overflows, gives nothing.
std::optional<double> UnitScale::ToBase(double shown) const {
    if (!valid || !Usable(factor)) return std::nullopt;
    const double base = (shown - offset) / factor;
    if (!std::isfinite(base)) return std::nullopt;
    return base;
}

// Spells out each form as a table, a custom unit rule and a divisor rule, the three choices the
// full SetPressureUnitFactor works from. A value outside the enum gets the default build.
PressureFactorBuild BuildOf(PressureFactorForm form) {
    switch (form) {
    case PressureFactorForm::ReadsDensity: return pressure_build::kReadsDivisor;
    case PressureFactorForm::CurrentDensity: return pressure_build::kCurrentDivisor;
    case PressureFactorForm::NoDensity:
        return {PressureFactorTable::Standard, CustomUnitRule::KeepPrevious, LengthDivisorRule::None};
    case PressureFactorForm::OwnRounded:
        return {PressureFactorTable::Rounded, CustomUnitRule::TimesOwnRounded, LengthDivisorRule::None};
    }
    return {};
}

void SetPressureUnitFactor(UnitScale& scale, int code, PressureFactorForm form, CDeviceData& data,
                           const std::function<int()>& readDensity) {
    SetPressureUnitFactor(scale, code, BuildOf(form), data, readDensity);
}

// Takes one of three ways by code and build: the custom unit is worked out from the device's
// custom factor, a divided unit takes the table factor over a device value, and the rest use the
// table factor alone. A device value that is needed but zero or not finite leaves the scale
// invalid.
void SetPressureUnitFactor(UnitScale& scale, int code, const PressureFactorBuild& build, CDeviceData& data,
                           const std::function<int()>& readDivisor) {
    // Set before any return, so the 32 of an earlier code 33 does not linger, not even when the
    // factor is kept.
    scale.offset = code == kDegF ? kDegFOffset : 0.0;
    if (code == kCustomUnit) {
        if (build.custom == CustomUnitRule::KeepPrevious) return;  // the factor stays as it was
        auto lock = data.Lock();
        const double custom = data.CustomUnitFactor.GetFloat();
        // A custom factor of 0.25 gives a scale factor of 4 under the reciprocal rules; the single
        // variant also rounds the quotient to float. Under a multiplying rule such as
        // TimesRounded, a custom factor of 2 gives 2 * 4.0218467 = 8.0436934.
        if (build.custom == CustomUnitRule::Reciprocal || build.custom == CustomUnitRule::ReciprocalSingle) {
            const bool single = build.custom == CustomUnitRule::ReciprocalSingle;
            // Zero is sorted out before the division. The scale then turns invalid while its old
            // factor stays stored.
            if (Usable(custom)) SetScale(scale, single ? static_cast<double>(static_cast<float>(1.0 / custom)) : 1.0 / custom);
            else scale.valid = false;
        } else {
            SetScale(scale, custom * CustomMultiplierOf(build.custom));
        }
        return;
    }
    double factor = FactorOf(build.table == PressureFactorTable::Rounded ? std::span<const Factor>(kOwnRoundedFactors)
                                                                         : std::span<const Factor>(kPressureUnitFactors),
                             code);
    // Read only under AllButPressure, where a code missing from this list is divided: 8 and 45
    // are, 7 is not. The other rules go by the range 44 to 49, where 45 is divided and 8 is not.
    static constexpr int kPressureCodes[] = {1, 2, 3, 4, 6, 7, 9, 11, 14, 33, 203, 237, 241};
    const bool level = build.divisor == LengthDivisorRule::AllButPressure
                           ? std::find(std::begin(kPressureCodes), std::end(kPressureCodes), code) ==
                                 std::end(kPressureCodes)
                           : code >= kFirstLevelUnit && code <= kLastLevelUnit;
    if (!level || build.divisor == LengthDivisorRule::None) {
        SetScale(scale, factor);
        return;
    }
    // Chosen once as a pointer to member, so the read check, the second check and the value below
    // concern the same item.
    CHartItem CDeviceData::*const item = build.divisorItem == LengthDivisorItem::Third
                                             ? &CDeviceData::CustomUnitThirdValue
                                             : &CDeviceData::CustomUnitSecondValue;
    // Only ReadFirst asks the host for a missing divisor. The other rules take the value the item
    // holds, and the Usable test further down decides whether it can serve.
    const bool reads = build.divisor == LengthDivisorRule::ReadFirst;
    bool unread;
    {
        // The state is noted in a short block of its own, so the lock is gone before the host
        // call.
        auto lock = data.Lock();
        unread = (data.*item).IsNotRead();
    }
    if (reads && unread) {
        // The host is called with the table unlocked; a failed read (any
        // result but 1) leaves no divisor to divide by.
        if (!readDivisor || readDivisor() != 1) {
            scale.valid = false;
            return;
        }
    }
    double divisor;
    {
        auto lock = data.Lock();
        // The lock was released in between, and a successful reply does not prove that this item
        // was filled. It is therefore checked again under the same lock as the value is read.
        if (reads && (data.*item).IsNotRead()) {
            scale.valid = false;
            return;
        }
        divisor = (data.*item).GetFloat();
    }
    if (!Usable(divisor)) {
        scale.valid = false;
        return;
    }
    // For code 47 and a divisor of 2 the scale factor is 4.01463... / 2 = 2.00731...
    SetScale(scale, factor / divisor);
}

// The returned function keeps a reference to link, which therefore has to outlive it; the prefix
// is copied in. It hands back the result of Send, of which SetPressureUnitFactor accepts only 1.
std::function<int()> DensityReader(HostLink& link, const korvane::ImplementationSettings& settings) {
    const auto prefix = settings.guardPrefix;
    return [&link, prefix] {
        return link.Send(239, Request(2).Bytes(0, prefix));
    };
}

float ConvertPressure(int code, float kPa, PressureTable table) {
    // Only the low byte selects the unit, so 0x107 is treated as 7.
    code &= 0xFF;
    double factor = FactorOf(kConvertPressureFactors, code);
    // The first factor is passed as the fallback, so only the four listed codes change: code 4
    // goes from 102.154905 to 102.15491, while code 6 keeps 0.145038.
    if (table == PressureTable::RoundedFurther) factor = FactorOf(kConvertPressureRoundedFurther, code, factor);
    return static_cast<float>(kPa * factor);
}

// Goes back by the first table, whatever table the value was converted with. No entry is zero and
// an unknown code counts as 1, so the reciprocal needs no check.
float ConvertPressureToKPa(int code, float value) {
    code &= 0xFF;
    return static_cast<float>(value * (1.0 / FactorOf(kConvertPressureFactors, code)));
}

// An unknown code returns the millimetres unchanged. The float overload below works through this
// one, so both round only at the end.
double SetLengthUnitFactor(int code, double mm) { return mm / FactorOf(kLengthPerMm, code); }
float SetLengthUnitFactor(int code, float mm) {
    return static_cast<float>(SetLengthUnitFactor(code, static_cast<double>(mm)));
}
double ConvertLengthToMm(int code, double value) { return value * FactorOf(kLengthPerMm, code); }
float ConvertLengthToMm(int code, float value) {
    return static_cast<float>(ConvertLengthToMm(code, static_cast<double>(value)));
}

// These scales need an offset besides the factor, so they are written out: 100 degC gives 212 for
// code 33, 671.67 for 34 and 373.15 for 35. Other codes keep degC.
float ConvertTemperature(int code, float degC) {
    switch (code) {
    case 33: return static_cast<float>(degC * 1.8 + 32);
    case 34: return static_cast<float>(degC * 1.8 + 491.67);
    case 35: return static_cast<float>(degC + 273.15);
    default: return degC;
    }
}

// The offset comes off before the division, the reverse of ConvertTemperature: for code 33, 212
// gives 180 / 1.8 = 100.
float ConvertTemperatureToC(int code, float value) {
    switch (code) {
    case 33: return static_cast<float>((value - 32) / 1.8);
    case 34: return static_cast<float>((value - 491.67) / 1.8);
    case 35: return static_cast<float>(value - 273.15);
    default: return value;
    }
}

// One lock spans all the reads, so the densities, pressure, temperature and medium type come from
// the same state of the device data.
FlowMedium FlowMediumOf(const CDeviceData& data) {
    auto lock = data.Lock();
    FlowMedium m;
    m.liquidDensity = data.ValueSet0Value[0].GetFloat();
    m.gasDensity = data.ValueSet1Value[0].GetFloat();
    m.gasPressure = data.ValueSet1Value[1].GetFloat();
    m.gasTemperature = data.ValueSet1Value[2].GetFloat();
    // The configured medium rides in every 144 reply (and the 145 echo);
    // the float's density is the liquid set's second value.
    m.mediumType = static_cast<int>(data.ValueSetSelector.GetInteger());
    m.floatDensity = data.ValueSet0Value[1].GetFloat();
    return m;
}

namespace {

// How a flow unit is reached from m3/h: a volume unit takes the gas
// correction k in gas mode, a mass unit the medium's density, a fixed unit
// neither.
enum class FlowKind { Volume, Mass, Fixed };
// The liquid factor of a mass row is about 1000 times the gas one, which matches densities kept on
// different scales. For code 75 and 2 m3/h, a liquid density of 0.8 gives 2 * 1000 * 0.8 = 1600, a
// gas density of 0.8 gives 1.6.
struct FlowRow {
    int code;
    FlowKind kind;
    double gas;     // factor in gas mode
    double liquid;  // factor in liquid mode
};

// Cubic feet in a cubic metre; the rows divide it by 60 or 3600 to go from a flow per hour to one
// per minute or second.
constexpr double kCuftPerM3 = 35.314667;
constexpr FlowRow kFlowRows[] = {
    {15, FlowKind::Volume, kCuftPerM3 / 60, kCuftPerM3 / 60},
    {16, FlowKind::Volume, 4.4028673, 4.4028673},
    {17, FlowKind::Volume, 16.666668, 16.666668},
    {18, FlowKind::Volume, 3.6661525, 3.6661525},
    {19, FlowKind::Volume, 1, 1},
    {22, FlowKind::Volume, 0.07338112, 0.07338112},
    {24, FlowKind::Volume, 0.2777778, 0.2777778},
    {26, FlowKind::Volume, kCuftPerM3 / 3600, kCuftPerM3 / 3600},
    {30, FlowKind::Volume, 219.96915, 219.96915},
    {72, FlowKind::Mass, 1000, 1000000},
    {74, FlowKind::Mass, 0.016666668, 16.666668},
    {75, FlowKind::Mass, 1, 1000},
    {78, FlowKind::Mass, 0.001, 1},
    {80, FlowKind::Mass, 0.0006123952, 1000 * 0.0006123952},
    {81, FlowKind::Mass, 0.03674371, 1000 * 0.03674371},
    {82, FlowKind::Mass, 2.2046225, 1000 * 2.2046225},
    {122, FlowKind::Fixed, 1000, 1000},
    {123, FlowKind::Fixed, kCuftPerM3 / 60, kCuftPerM3 / 60},
    {130, FlowKind::Volume, kCuftPerM3, kCuftPerM3},
    {131, FlowKind::Volume, 0.016666668, 0.016666668},
    {136, FlowKind::Volume, 264.17203, 264.17203},
    {137, FlowKind::Volume, 0.061102543, 0.061102543},
    {138, FlowKind::Volume, 1000, 1000},
    {175, FlowKind::Fixed, 16.666666, 16.666666},
    {182, FlowKind::Fixed, 0.016666668, 0.016666668},
    {185, FlowKind::Fixed, kCuftPerM3, kCuftPerM3},
    {186, FlowKind::Fixed, kCuftPerM3 / 3600, kCuftPerM3 / 3600},
    {240, FlowKind::Fixed, 0.965285, 1},
};

// The flow table of the line trim pages' base flow (m3/h for a liquid,
// Nm3/h for a gas): the same shape with its own, more precise constants.
constexpr double kCuftPerM3Precise = 35.31466672148859;
// ConvertFlowToBase and SetFlowUnitFactor both work from this table, so the two directions use the
// same factor.
constexpr FlowRow kBaseFlowRows[] = {
    {15, FlowKind::Volume, kCuftPerM3Precise / 60, kCuftPerM3Precise / 60},
    {16, FlowKind::Volume, 4.402867288, 4.402867288},
    {17, FlowKind::Volume, 16.666667, 16.666667},
    {18, FlowKind::Volume, 3.6661525254, 3.6661525254},
    {19, FlowKind::Volume, 1, 1},
    {22, FlowKind::Volume, 0.07338112146666667, 0.07338112146666667},
    {24, FlowKind::Volume, 0.2777777777777778, 0.2777777777777778},
    {26, FlowKind::Volume, kCuftPerM3Precise / 3600, kCuftPerM3Precise / 3600},
    {30, FlowKind::Volume, 219.96915152399998, 219.96915152399998},
    {72, FlowKind::Mass, 1000.0, 1000000.0},
    {74, FlowKind::Mass, 0.016666667, 16.666667},
    {75, FlowKind::Mass, 1, 1000.0},
    {78, FlowKind::Mass, 0.001, 1},
    {80, FlowKind::Mass, 0.0006123951722222222, 1000.0 * 0.0006123951722222222},
    {81, FlowKind::Mass, 0.03674371033333333, 1000.0 * 0.03674371033333333},
    {82, FlowKind::Mass, 2.20462262, 1000.0 * 2.20462262},
    {122, FlowKind::Fixed, 1000.0, 1000.0},
    {123, FlowKind::Fixed, kCuftPerM3Precise / 60, kCuftPerM3Precise / 60},
    {130, FlowKind::Volume, kCuftPerM3Precise, kCuftPerM3Precise},
    {131, FlowKind::Volume, 0.016666667, 0.016666667},
    {136, FlowKind::Volume, 264.17203728000004, 264.17203728000004},
    {137, FlowKind::Volume, 0.061102542089999996, 0.061102542089999996},
    {138, FlowKind::Volume, 1000.0, 1000.0},
    {175, FlowKind::Fixed, 16.666666666666668, 16.666666666666668},
    {182, FlowKind::Fixed, 0.016666667, 0.016666667},
    {185, FlowKind::Fixed, kCuftPerM3Precise, kCuftPerM3Precise},
    {186, FlowKind::Fixed, kCuftPerM3Precise / 3600, kCuftPerM3Precise / 3600},
    {240, FlowKind::Fixed, 0.965285, 1},
};

// Units of `code` per unit of the base flow in `mode` by `rows` (1 for a
// code without a row); nothing where the medium gives none.
std::optional<double> FlowFactor(std::span<const FlowRow> rows, int mode, int code, const FlowMedium& medium) {
    const FlowRow* row = nullptr;
    // The search runs to the end, so a repeated code would take its last row, where FactorOf takes
    // the first. Both tables list each code once, and new rows should keep to that.
    for (const FlowRow& r : rows)
        if (r.code == code) row = &r;
    if (row == nullptr) return 1.0;
    // Anything but gas is treated as liquid here, so callers have to rule out other modes first.
    const bool gas = mode == kFlowGas;
    double factor = gas ? row->gas : row->liquid;
    if (row->kind == FlowKind::Volume && gas) {
        const double pressure = medium.gasPressure;
        if (!Usable(pressure)) return std::nullopt;
        // The gas law's correction from 273.15 and 0.1013 to the medium's own state. A pressure of
        // 0.2026 at 273.15 halves the volume flow, and a temperature of 546.3 at 0.1013 doubles
        // it. The temperature therefore has to be absolute.
        factor *= (medium.gasTemperature * 0.1013) / (pressure * 273.15);
    } else if (row->kind == FlowKind::Mass) {
        const double density = gas ? medium.gasDensity : medium.liquidDensity;
        // A missing density would turn each mass flow into 0, so no factor is given instead.
        if (!Usable(density)) return std::nullopt;
        factor *= density;
    }
    return factor;
}

std::optional<float> FiniteFloat(double result) {
    // The range is checked before the cast, because converting a double beyond the range of float
    // is undefined. NaN fails the first test.
    if (!std::isfinite(result) || std::fabs(result) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(result);
}

// The base flow table's factor, where it can divide: a medium of its own
// kind and neither zero nor infinite (a gas temperature of 0 gives 0).
std::optional<double> BaseFlowFactor(int medium, int code, const FlowMedium& m) {
    if (medium != kFlowGas && medium != kFlowLiquid) return std::nullopt;
    const std::optional<double> factor = FlowFactor(kBaseFlowRows, medium, code, m);
    if (!factor || !Usable(*factor)) return std::nullopt;
    return factor;
}

}  // namespace

// A mode that is neither gas nor liquid returns the value unconverted, whereas the base flow
// functions refuse it. For code 15 in liquid mode, 60 m3/h becomes 60 * 35.314667 / 60 =
// 35.314667.
std::optional<float> TryConvertFlow(int mode, int code, float value, const FlowMedium& medium) {
    if (mode != kFlowGas && mode != kFlowLiquid) return value;
    const std::optional<double> factor = FlowFactor(kFlowRows, mode, code, medium);
    if (!factor) return std::nullopt;
    return FiniteFloat(*factor * value);
}

// Undoes SetFlowUnitFactor: 1600 in code 75 with a liquid density of 0.8 is divided by 800 and
// gives 2. BaseFlowFactor has already refused a zero factor, so the division is defined.
std::optional<float> ConvertFlowToBase(int medium, int code, float value, const FlowMedium& m) {
    const std::optional<double> factor = BaseFlowFactor(medium, code, m);
    if (!factor) return std::nullopt;
    return FiniteFloat(static_cast<long double>(value) / *factor);
}

// Returns the converted flow, not the factor itself: a base flow of 2 in the example above gives
// 1600.
std::optional<float> SetFlowUnitFactor(int medium, int code, float base, const FlowMedium& m) {
    const std::optional<double> factor = BaseFlowFactor(medium, code, m);
    if (!factor) return std::nullopt;
    return FiniteFloat(static_cast<long double>(base) * *factor);
}

std::optional<double> DensityCorrectionFactor(const FlowMedium& m) {
    double f = 0;
    if (m.mediumType == kFlowGas) {
        // Compares the gas with a reference state: a density of 1.293 at a temperature of 293.15
        // and a pressure of 0.1013 gives exactly the ratio 1 and so the factor 1.
        const double radicand = static_cast<double>(m.gasDensity) * 0.1013 * m.gasTemperature /
                                (static_cast<double>(m.gasPressure) * 1.293 * 293.15);
        // A pressure of zero or a negative ratio yields infinity or NaN here, which the Usable
        // test below turns into no result.
        f = std::sqrt(radicand);
    } else {
        // Every other medium takes the liquid's form, the float's buoyancy.
        const float q = static_cast<float>((static_cast<double>(m.floatDensity) - 1.0) * m.liquidDensity /
                                           (static_cast<double>(m.floatDensity) - m.liquidDensity));
        // At a liquid density of 1 the numerator equals the denominator and the factor is 1. With
        // a float denser than 1, a liquid denser than the float makes q negative, and the root is
        // then NaN and refused below.
        f = static_cast<float>(std::sqrt(q));
    }
    // A factor the values are divided by: none where it is 0 or not a number.
    if (!Usable(f)) return std::nullopt;
    return f;
}

// Where no conversion is possible the value comes back as it was, in its old unit. A caller that
// has to notice this needs TryConvertFlow.
float ConvertFlow(int mode, int code, float value, const FlowMedium& medium) {
    return TryConvertFlow(mode, code, value, medium).value_or(value);
}

std::string FormatFlow(int mode, int code, float value, const FlowMedium& medium, int decimals,
                       const FloatFormat& format) {
    const std::optional<float> v = TryConvertFlow(mode, code, value, medium);
    // Unlike ConvertFlow, a failed conversion is visible here, as the no-value text instead of the
    // unconverted number.
    if (!v) return std::string(kNoValueText);
    return FormatFloat(decimals, *v, format);
}

}  // namespace page
