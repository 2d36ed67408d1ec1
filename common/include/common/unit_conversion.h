// Showing values in the unit the user picked: pressures and levels from
// kilopascal, temperatures from degrees Celsius, lengths from millimetres and
// flows from m3/h.  No conversion ever divides by zero or yields a
// non-finite number: where a factor, density or pressure is zero or unknown
// the value stays unconverted and display helpers show "---".
#pragma once

#include "common/value_format.h"
#include "platform/implementation_settings.h"

#include <functional>
#include <optional>
#include <string>

namespace page {

class CDeviceData;
class HostLink;

// value × factor + offset, the display scale of one unit.  An invalid scale
// (no usable factor) leaves values unconverted.
struct UnitScale {
    double factor = 1.0;
    double offset = 0.0;
    bool valid = true;

    double Apply(double value) const { return valid ? value * factor + offset : value; }
    // A value shown in the unit back to the base unit, (value - offset) /
    // factor; nothing when the scale is invalid or the result not finite, so
    // a write refuses it instead of sending infinity or NaN.
    std::optional<double> ToBase(double shown) const;
    // The scaled value as text, or "---" when the scale is invalid.
    std::string Format(double value, int decimals = kAutoDecimals, const FloatFormat& format = {}) const;
};

// How a family's SetPressureUnitFactor treats level units (44..49) and the
// custom unit 253.
enum class PressureFactorForm {
    ReadsDensity,    // divides level factors by the medium density, reading it with command 239 if unread
    CurrentDensity,  // divides by the density item as it stands, never reading it
    NoDensity,       // level factors alone; 253 leaves the factor as it was
    OwnRounded,      // the family's own rounded factors, no density; 253 = CustomUnitFactor × 4.021847
};

// The same choice spelled out as data, so a page variant names its build in
// a table.  Every form starts from one factor table, takes the factor of the
// custom unit 253 by one rule and divides the level/length units 44..49 by
// a divisor item, or not.
enum class PressureFactorTable {
    Standard,  // the exact factors (1 = 4.021841519415784 ...)
    Rounded,   // the rounded ones (1 = 4.0218467 ...), 44, 46 and 47 without entry
};
enum class CustomUnitRule {
    Reciprocal,      // 1 / CustomUnitFactor
    KeepPrevious,    // the scale keeps the factor it had
    TimesOwnRounded, // CustomUnitFactor × 4.021847
    TimesRounded,    // CustomUnitFactor × 4.0218467
    TimesPrecise,    // CustomUnitFactor × 4.02184667111751
    ReciprocalSingle,  // 1 / CustomUnitFactor rounded to single precision
};
enum class LengthDivisorRule {
    None,       // 44..49 keep their table factor
    Current,    // divided by the divisor item as it stands, never reading it
    ReadFirst,  // divided by the divisor item, read with command 239 when unread
    // Every code but the thirteen pressure codes 1, 2, 3, 4, 6, 7, 9, 11, 14,
    // 33, 203, 237 and 241 divided by the divisor item as it stands.
    AllButPressure,
};
// Which command-239 float holds the divisor: the second in the two-float
// layout, the third in the three-float one.
enum class LengthDivisorItem { Second, Third };

struct PressureFactorBuild {
    PressureFactorTable table = PressureFactorTable::Standard;
    CustomUnitRule custom = CustomUnitRule::Reciprocal;
    LengthDivisorRule divisor = LengthDivisorRule::ReadFirst;
    LengthDivisorItem divisorItem = LengthDivisorItem::Second;
};

// The builds the pages pick from.
namespace pressure_build {
// Exact factors, 253 = 1 / factor, 44..49 divided by the divisor, which is
// read first when unread (the range pages' usual build).
inline constexpr PressureFactorBuild kReadsDivisor{};
inline constexpr PressureFactorBuild kReadsThirdDivisor{PressureFactorTable::Standard, CustomUnitRule::Reciprocal,
                                                        LengthDivisorRule::ReadFirst, LengthDivisorItem::Third};
// As kReadsDivisor with the third-float divisor and 253 = factor × 4.02184667111751.
inline constexpr PressureFactorBuild kReadsThirdDivisorPrecise{PressureFactorTable::Standard,
                                                               CustomUnitRule::TimesPrecise,
                                                               LengthDivisorRule::ReadFirst, LengthDivisorItem::Third};
// The items as they stand, nothing sent (trim pages).
inline constexpr PressureFactorBuild kCurrentDivisor{PressureFactorTable::Standard, CustomUnitRule::Reciprocal,
                                                     LengthDivisorRule::Current, LengthDivisorItem::Second};
inline constexpr PressureFactorBuild kCurrentThirdDivisor{PressureFactorTable::Standard, CustomUnitRule::Reciprocal,
                                                          LengthDivisorRule::Current, LengthDivisorItem::Third};
// Exact factors, no divisor, 253 = factor × 4.0218467.
inline constexpr PressureFactorBuild kExactNoDivisor{PressureFactorTable::Standard, CustomUnitRule::TimesRounded,
                                                     LengthDivisorRule::None};
// Rounded factors, no divisor, 253 = factor × 4.0218467.
inline constexpr PressureFactorBuild kRoundedNoDivisor{PressureFactorTable::Rounded, CustomUnitRule::TimesRounded,
                                                       LengthDivisorRule::None};
// The standard table, no divisor, 253 = factor × 4.02184667111751.
inline constexpr PressureFactorBuild kPreciseNoDivisor{PressureFactorTable::Standard, CustomUnitRule::TimesPrecise,
                                                       LengthDivisorRule::None};
// The standard table, 253 = 1 / factor, every code but the pressure codes
// divided by the second command-239 value as it stands.
inline constexpr PressureFactorBuild kDividesAllButPressure{PressureFactorTable::Standard, CustomUnitRule::Reciprocal,
                                                            LengthDivisorRule::AllButPressure,
                                                            LengthDivisorItem::Second};
}  // namespace pressure_build

// The build each named form stands for.
PressureFactorBuild BuildOf(PressureFactorForm form);

// Sets `scale` for `code`.  `readDensity` sends command 239 (request length
// 2 and the guard prefix) and returns the send routine's result; it is only
// called in ReadsDensity form when the density is unread, with the table
// unlocked.  A failed read, a zero or non-finite density and a zero custom
// factor make the scale invalid.
void SetPressureUnitFactor(UnitScale& scale, int code, PressureFactorForm form, CDeviceData& data,
                           const std::function<int()>& readDensity = {});

// The density read SetPressureUnitFactor asks for: request length 2, the two
// guard-prefix bytes, command 239 through SendHartCommand (its reply decoded
// into the link's table).
// The same for a build given as data; `readDivisor` as `readDensity`
// above, called only by a ReadFirst build when its divisor item is unread.
// A failed read, a zero or non-finite divisor and a zero custom factor make
// the scale invalid.
void SetPressureUnitFactor(UnitScale& scale, int code, const PressureFactorBuild& build, CDeviceData& data,
                           const std::function<int()>& readDivisor = {});

std::function<int()> DensityReader(HostLink& link,
                                   const korvane::ImplementationSettings& settings = korvane::GetImplementationSettings());

// The pressure tables of ConvertPressure.  Only the low byte of a code
// counts.
enum class PressureTable { Standard, RoundedFurther };
float ConvertPressure(int code, float kPa, PressureTable table = PressureTable::Standard);
float ConvertPressureToKPa(int code, float value);

float SetLengthUnitFactor(int code, float mm);
double SetLengthUnitFactor(int code, double mm);
float ConvertLengthToMm(int code, float value);
double ConvertLengthToMm(int code, double value);

float ConvertTemperature(int code, float degC);
float ConvertTemperatureToC(int code, float value);

// The medium of the command-144 value sets.
struct FlowMedium {
    float liquidDensity = 0;   // set 0, value 0
    float gasDensity = 0;      // set 1, value 0
    float gasPressure = 0;     // set 1, value 1
    float gasTemperature = 0;  // set 1, value 2
    int mediumType = 0;        // kFlowLiquid or kFlowGas (another code: unknown)
    float floatDensity = 0;    // the float of a float flow meter
};
FlowMedium FlowMediumOf(const CDeviceData& data);

constexpr int kFlowLiquid = 0;
constexpr int kFlowGas = 1;
// A flow in m3/h converted to `code`; nothing when the conversion needs a
// zero pressure or density or would not be finite.
std::optional<float> TryConvertFlow(int mode, int code, float value, const FlowMedium& medium);
// As TryConvertFlow, the value unconverted where that gives nothing.
float ConvertFlow(int mode, int code, float value, const FlowMedium& medium);
// The base flow of the line trim tables (m3/h for a liquid, Nm3/h for a
// gas) from a value in `code` and back, by a table of their own in the shape
// of TryConvertFlow's; exact inverses of each other.  Nothing for a medium
// other than liquid or gas, a zero density, gas pressure or gas temperature
// where the unit needs it, or a result that is not finite.
std::optional<float> ConvertFlowToBase(int medium, int code, float value, const FlowMedium& m);
std::optional<float> SetFlowUnitFactor(int medium, int code, float base, const FlowMedium& m);
// The factor a base flow is scaled by for the medium's densities: for a gas
// from its density, pressure and temperature, for anything else from the
// liquid and float densities.  Nothing where it is 0 or cannot be formed.
std::optional<double> DensityCorrectionFactor(const FlowMedium& m);

// TryConvertFlow as text, "---" where it gives nothing.
std::string FormatFlow(int mode, int code, float value, const FlowMedium& medium, int decimals = kAutoDecimals,
                       const FloatFormat& format = {});

}  // namespace page
