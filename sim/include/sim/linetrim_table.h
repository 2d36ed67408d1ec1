// The linearisation tables of the maker's instruments behind the
// configuration read and write (202, 201), as one table keyed by sub-code:
//   2    the point count of the line trim table, 1 byte;
//   4    one line trim point by its index 0..20: request bytes 4..19 of the
//        write (0, unit, collected value, unit, calibration value, unit,
//        a constant) kept and read back after the sub-code and the index;
//   80   one point of the two-point linearisation (0 low, 1 high): the
//        collected value, a byte and the calibration value of the write
//        (request bytes 6..14), read back with the index at reply bytes 1
//        and 3;
//   250  ends a table write: no operands, only counted;
//   3    the point count of the user trim table, 1 byte;
//   5    one user trim point by its index 0..14, kept as sub-code 4 keeps
//        its points (the fourth value 0.0);
//   251  ends a user trim table write: no operands, only counted;
// and the temperature compensation table of the pressure transmitters:
//   1    the temperature and pressure point counts, 2 bytes;
//   11   one temperature point by its index 0..6: request bytes 4..14 (a
//        byte, the sensor temperature, a byte, the standard temperature);
//   12   one chunk of three standard pressures by its index 0..1: request
//        bytes 4..19 (a byte before each of the three floats);
//   13   one chunk of sensor pressures of a temperature point: the point at
//        request byte 3, the chunk at 4, request bytes 5..19 read back after
//        the sub-code, the point and the chunk;
// and of the 15-point line:
//   66   its input kind, 1 byte;
// and the sensor trims of the multi-parameter transmitter:
//   26, 27  the pressure sensor's zero and full point, 28, 29 the temperature
//        sensor's low and high point: request bytes 3..14 (three bytes, the
//        collected value, a byte, the calibration value), read back after the
//        sub-code (the collected value at reply byte 4, the calibration at 9);
//   33   the small-pressure cut-off, 53 the atmospheric pressure: request
//        bytes 3..9 (three bytes, the value), read back with the value at 4;
// and of the H7E2C temperature transmitter, in the sensor trims' layout:
//   24, 25  the first pair of its output linearisation (with the sensor
//        trims' 26 to 29, the same layout, its three ranges).
// Sub-codes 0 (the control byte, whose bit 0 puts the linearisation in
// effect beside the additional-functions bit 7, and the direction byte) and
// 255 (the take-over) are the profile's own.  A profile gets the entries it
// names; every other request goes to the handler it had before, so its own
// configuration records keep their meaning.  Later tables are further
// entries of the same list.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::linetrim {

inline constexpr std::uint8_t kPointCountSub = 2;
inline constexpr std::uint8_t kPointSub = 4;
inline constexpr std::uint8_t kTwoPointSub = 80;
inline constexpr std::uint8_t kTableDoneSub = 250;
inline constexpr std::uint8_t kCompPointCountSub = 1;
inline constexpr std::uint8_t kCompTemperatureSub = 11;
inline constexpr std::uint8_t kCompStandardPressureSub = 12;
inline constexpr std::uint8_t kCompSensorPressureSub = 13;
inline constexpr std::size_t kCompTemperaturePoints = 7;
inline constexpr std::size_t kCompPressureChunks = 2;
// The B711's compensation table holds up to 11 temperature points.
inline constexpr std::size_t kB711CompTemperaturePoints = 11;
inline constexpr std::uint8_t kUserTrimCountSub = 3;
inline constexpr std::uint8_t kUserTrimPointSub = 5;
inline constexpr std::uint8_t kUserTrimDoneSub = 251;
inline constexpr std::size_t kUserTrimPoints = 15;
// Count of 201/251, 1 byte.
inline constexpr std::string_view kUserTrimDoneRecord = "config_user_trim_done";
// What the input of the 15-point line is (1, 2: a resistance), 1 byte.
inline constexpr std::uint8_t kInputKindSub = 66;
// The density meter's sensor configuration records by character selector:
// '0' .. '7', '9' and 'A', request bytes 3..19 (the byte value, two zero
// bytes, float A, a zero byte, float B, a zero byte, float C) read back
// after the selector.  '8' and ':' are the density profile's own records.
inline constexpr std::uint8_t kDensitySelectorSubs[] = {'0', '1', '2', '3', '4', '5', '6', '7', '9', 'A'};
inline constexpr std::size_t kDensityRecordLength = 17;

inline constexpr std::uint8_t kPressureZeroSub = 26;
inline constexpr std::uint8_t kPressureFullSub = 27;
inline constexpr std::uint8_t kTemperatureLowSub = 28;
inline constexpr std::uint8_t kTemperatureHighSub = 29;
inline constexpr std::uint8_t kCutOffSub = 33;
inline constexpr std::uint8_t kAtmosphereSub = 53;
inline constexpr std::uint8_t kOutputLinePointSubs[] = {24, 25, 26, 27, 28, 29};

inline constexpr std::size_t kLineTrimPoints = 21;
inline constexpr std::size_t kTwoPoints = 2;

// Count of 201/250, 1 byte.
inline constexpr std::string_view kTableDoneRecord = "config_table_done";

// The record of point `index` of `sub` ("config/4/3").
std::string PointRecord(std::uint8_t sub, std::size_t index);
// The record of chunk `second` of point `index` ("config/13/3/1").
std::string PointRecord(std::uint8_t sub, std::size_t index, std::size_t second);

// One point as values.
struct Point {
    float collected = 0.0f;
    float calibration = 0.0f;
};

// The line trim table: the control and direction bytes (config/0), the
// count and the points.
struct LineTrim {
    std::uint8_t control = 0;
    std::uint8_t direction = 0;
    std::uint8_t count = 0;
    std::vector<Point> points;   // as many as stored or wanted
};

LineTrim ReadLineTrim(const DeviceState& state);
// Writes the bytes as the write commands would (unit bytes kPa, the constant
// 136.0); points beyond `points` keep what they hold.
void WriteLineTrim(DeviceState& state, const LineTrim& table);

// One user trim point (sub-code 5): the first value (bytes 6..9 of the
// write) and the second (bytes 11..14); a point never written reads zeros.
Point ReadUserTrimPoint(const DeviceState& state, std::size_t index);
void WriteUserTrimPoint(DeviceState& state, std::size_t index, const Point& point);

// The user trim table in the same form (the control byte's bit 2 puts it in
// effect, the direction byte's bit 1 tells falling collected values).
LineTrim ReadUserTrim(const DeviceState& state);
void WriteUserTrim(DeviceState& state, const LineTrim& table);

Point ReadTwoPoint(const DeviceState& state, std::size_t index);
void WriteTwoPoint(DeviceState& state, std::size_t index, const Point& point);

// A sensor trim point (sub-codes 26..29) and a single value (33, 53) as
// the instrument keeps them.
Point ReadSensorTrimPoint(const DeviceState& state, std::uint8_t sub);
void WriteSensorTrimPoint(DeviceState& state, std::uint8_t sub, const Point& point);
float ReadSensorValue(const DeviceState& state, std::uint8_t sub);
void WriteSensorValue(DeviceState& state, std::uint8_t sub, float value);

// Adds the sub-codes `subs` of the table to the profile's 201 and 202;
// `points` (0: the table's own) is how many points an indexed sub-code
// holds on this instrument (for a chunked one, its first index), `chunks`
// (0: the table's own) how many chunks a chunked one has per point.
void AddTableCommands(DeviceProfile& profile, std::span<const std::uint8_t> subs, std::size_t points = 0,
                      std::size_t chunks = 0);

// The density meter's temperature compensation: 8 temperature points and
// 10 densities in 4 chunks of three (the fourth holds the tenth alone).
inline constexpr std::size_t kDensityCompTemperaturePoints = 8;
inline constexpr std::size_t kDensityCompChunks = 4;

// The float flow meter's line trim: the user trim table's sub-codes (3, 5,
// 251) with 16 points, the bits of the user trim table.
inline constexpr std::uint8_t kFlowLineTrimSubs[] = {kUserTrimCountSub, kUserTrimPointSub, kUserTrimDoneSub};
inline constexpr std::size_t kFlowLineTrimPoints = 16;
LineTrim ReadFlowLineTrim(const DeviceState& state);
void WriteFlowLineTrim(DeviceState& state, const LineTrim& table);

// The built-in profiles' tables: the B711 line and the density meter get the
// line trim and user trim tables (the B711 line the temperature compensation
// table too), the temperature transmitter the two-point
// table, the vortex flowmeter the user trim count, points and closing
// sub-code, the multi-parameter transmitters the sensor trims.  (The float
// flow meter's profile adds its own table.)
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::linetrim
