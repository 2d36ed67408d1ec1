// The sensor trim commands of the simulated instruments, as one layer a
// profile includes: the lower and upper trims (131, 130), the zero trim (43),
// the trim points, PV offset and trim state behind the maker's configuration
// read and write (202, 201), the live values of command 200 and the unit
// record of command 239; and, for instruments of other makers, the
// common-practice range and zero commands (1, 14, 15, 36, 37, 43).
//
// The layer keeps its values in records of the device state, so a trim or a
// write reads back.  It answers the sub-commands and selectors it knows and
// hands every other request to the handler the profile had before, so a
// profile's own configuration records keep their meaning.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::trim {

// How the instrument addresses its trim values.
enum class Addressing {
    Direct,   // 202/201 sub-commands 6, 7, 9 and 66; trims by 131 and 130; zero by 43
    Channel,  // sub-commands 6, 7, 9 and 70 carry a channel byte (1 holds the values)
};

// Command 239's unit record: its request and its reply layout.
enum class UnitRecord {
    None,
    GuardedSixChar,       // request: the guard prefix; reply: 0, text 6, factor, divisor
    UnguardedFiveChar,    // request: anything; reply: 0, text 5, factor, 0, divisor, 0, third value
};

// The unit the trim values are kept in.
enum class BaseUnit { Kilopascal, Millimetre };

struct Options {
    Addressing addressing = Addressing::Direct;
    BaseUnit base = BaseUnit::Kilopascal;
};

// What the layer keeps, as values.
struct TrimState {
    std::uint8_t flags = 0;      // 0x10 lower, 0x08 upper, 0x20 zero / offset
    std::uint8_t flagsAux = 0;
    float lowerRaw = 0.0f;
    float lowerStandard = 0.0f;
    float upperRaw = 0.0f;
    float upperStandard = 0.0f;
    float offset = 0.0f;         // base unit
    std::uint8_t offsetMode = 0;
    std::uint8_t valueUnit = 105;   // the channel form's unit of its values (%)
    float measured = 0.0f;       // command 200 selector 3 (and 6 in the channel form), base unit
    float raw = 0.0f;            // command 200 selector 5
    float unitDivisor = 1.0f;    // the second value of command 239
};

inline constexpr std::uint8_t kLowerTrimmed = 0x10;
inline constexpr std::uint8_t kUpperTrimmed = 0x08;
inline constexpr std::uint8_t kZeroTrimmed = 0x20;

// Records of the layer.  The flags live in the profile's own "config/0"
// record (its bytes 0 and 1), which 202/201 sub-command 0 already carry.
inline constexpr std::string_view kPointsRecord = "trim/points";      // lower raw, standard, upper raw, standard
inline constexpr std::string_view kOffsetRecord = "trim/offset";      // float
// The offset mode is sub-code 66's configuration record: on the maker's
// pressure instruments the same byte is the sensor front end's work mode
// (sim/snsrcfg_profile.h), so whichever command writes it, every reader
// sees the one value.
inline constexpr std::string_view kOffsetModeRecord = "config/66";
inline constexpr std::string_view kValueUnitRecord = "trim/value_unit";
inline constexpr std::string_view kLiveRecord = "trim/live";          // measured, raw
// The density of the custom unit record: the divisor of the displayed values.
inline constexpr std::string_view kUnitDivisorRecord = "medium_density";
// The count of 201/254 commits, 1 byte: the same count the configuration
// writes of the other pages keep, since an instrument has one commit.
inline constexpr std::string_view kCommitRecord = "config_commits";

TrimState ReadTrim(const DeviceState& state);
void WriteTrim(DeviceState& state, const TrimState& trim);

// Adds the trim layer to `profile` (its starting records included).
void AddTrimCommands(DeviceProfile& profile, const Options& options);
// Command 239 in the given layout (None takes it away).
void SetUnitRecord(DeviceProfile& profile, UnitRecord layout);

// The trim layer of each built-in family that has trim pages, by profile
// name: b711 and its firmware revisions, b713, density and generic.
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles);

// The common-practice commands for an instrument of another maker: PV (1),
// sensor (14) and range (15) reads where the profile has none, the range
// set from the present PV (36 upper, 37 lower) and the zero trim (43).
// Records: the profile's "pv" record as command 15 carries it, "sensor" as
// command 14 carries it, and the PV below.
inline constexpr std::string_view kPrimaryRecord = "normal/pv";       // unit, float
struct PrimaryValue {
    std::uint8_t unit = 12;
    float value = 0.0f;
};
PrimaryValue ReadPrimary(const DeviceState& state);
void WritePrimary(DeviceState& state, const PrimaryValue& pv);
void AddNormalTrimCommands(DeviceProfile& profile);

// The loop current commands: fixed current (4 bytes, mA; 0.0 leaves
// fixed-current mode) and the trims at the 4 and 20 mA points (4 bytes: the
// measured current, accepted only while the output is fixed at that point).
// The maker's numbers 140/145/146 on `density`, the universal 40/45/46 on
// `generic`.
struct LoopCommandNumbers {
    std::uint8_t fixedCurrent;
    std::uint8_t trimAt4;
    std::uint8_t trimAt20;
};
inline constexpr std::string_view kLoopFixedRecord = "loop/fixed";   // float, 0: not fixed
inline constexpr std::string_view kLoopTrimRecord = "loop/trims";    // measured at 4 mA, at 20 mA (0: untrimmed)
struct LoopState {
    float fixed = 0.0f;
    float measuredAt4 = 0.0f;
    float measuredAt20 = 0.0f;
};
LoopState ReadLoop(const DeviceState& state);
void AddLoopCurrentCommands(DeviceProfile& profile, const LoopCommandNumbers& numbers);

}  // namespace sim::trim
