// The older density and concentration meter (HART 5, manufacturer 0x9E,
// device type 0x4B): the universal commands, the common-practice commands of
// its basic settings, its configuration records (commands 202 and 201 by
// sub-command), the device-variable read of command 200 with its sensor
// temperature and the temperature correction it keeps, backup and restore.
// Every record holds its bytes as the command that reads it returns them.
//
// Tests drive it through the state: ReadSettings/WriteSettings for the
// settings as values, the record names below for the raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::density {

inline constexpr std::string_view kProfileName = "density";

// Identity: a HART 5 instrument that is not one of the maker's own, so the
// host asks no identification and builds the device key 009E004B0002 from
// it, which picks the menu file 009E004B0002B.men.
inline constexpr std::uint16_t kManufacturer = 0x9E;
inline constexpr std::uint16_t kDeviceType = 0x4B;
inline constexpr std::uint32_t kDeviceId = 0x04B9E1;
inline constexpr std::uint8_t kSoftwareRevision = 0x02;

// Records (names of DeviceState::records).
// Command 15's reply, 17 bytes: alarm selection, transfer function, range
// unit, upper and lower range value, damping, write protection, distributor.
inline constexpr std::string_view kPvRecord = "pv";
inline constexpr std::string_view kSensorRecord = "sensor";     // command 14's reply, 16 bytes
inline constexpr std::string_view kAlarmRecord = "alarm";       // commands 162/163, 1 byte
// Commands 164/165, 4 bytes: unused, display variable, density decimals,
// concentration decimals.
inline constexpr std::string_view kDisplayRecord = "display";
// The raw sensor temperature in degC before any correction, a float.
inline constexpr std::string_view kRawTemperatureRecord = "raw_temperature";
// When set (1 byte), command 200 answers for this variable whatever it was
// asked for: an instrument that mixes up its variables.
inline constexpr std::string_view kAnswerVariableRecord = "answer_variable";
// Configuration records of commands 202 and 201 by sub-command: the bytes
// after the sub-command.  "config/0": byte 1, byte 2; "config/10": cut-off
// mode, 0, unit 57, cut-off value; "config/32": 0, 0, 0, temperature
// offset, 0, 0.0 (a write adds its offset to the one in force); "config/56": concentration kind; "config/58": measured
// quantity; "config/8": two floats at 3 and 8; "config/70": read only.
std::string ConfigRecord(std::uint8_t subCommand);
// A stored backup of a record (command 240 makes them, a restore reads them).
std::string BackupRecord(std::string_view record);
// Count of configuration take-overs (command 201, sub-command 255), 1 byte.
inline constexpr std::string_view kTakeOverRecord = "config_takeovers";

inline constexpr std::size_t kPvWriteProtectAt = 15;
// Configuration byte 1 bit 6: the temperature offset is applied; byte 2
// bit 4: small-signal cut-off on; byte 2 bit 7: the display shows the
// sensor temperature.
inline constexpr std::uint8_t kTemperatureCorrectionBit = 0x40;
inline constexpr std::uint8_t kCutOffEnableBit = 0x10;
inline constexpr std::uint8_t kTemperatureDisplayBit = 0x80;
inline constexpr std::uint8_t kSensorTemperatureVariable = 4;
inline constexpr std::uint8_t kDegC = 32;

struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t transferFunction = 0;
    std::uint8_t rangeUnit = 91;        // g/cm3
    float upperRange = 2.0f;
    float lowerRange = 0.5f;
    float damping = 1.0f;
    std::uint8_t alarmCurrent = 1;      // 0 low, 1 high
    std::uint8_t displayVariable = 32;
    std::uint8_t densityDecimals = 3;
    std::uint8_t concentrationDecimals = 1;
    std::uint8_t configByte1 = 0x00;
    std::uint8_t configByte2 = 0x00;
    std::uint8_t cutOffMode = 1;
    float cutOffValue = 1.0f;           // per cent
    std::uint8_t concentrationKind = 0;
    std::uint8_t measuredQuantity = 0;  // 0 density
    float rawTemperature = 20.0f;       // degC
    float temperatureOffset = 0.0f;     // config/32, applied with bit 6 of byte 1
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);
// The sensor temperature command 200 reports.
float SensorTemperature(const DeviceState& state);

// The sensor configuration records by character selector (201/202 behind
// the guard prefix, tables 48 to 58 and 65): the byte value and three floats
// of each ('0' to '7', '9', 'A': 17 bytes, the floats at 3, 8 and 13, the
// same for the sensor, clone and review pages); '8' is the concentration
// kind and ':' the measured quantity above (the byte value only).
struct SelectorRecord {
    std::uint8_t value = 0;
    float a = 0.0f, b = 0.0f, c = 0.0f;
};
SelectorRecord ReadSelector(const DeviceState& state, std::uint8_t selector);
void WriteSelector(DeviceState& state, std::uint8_t selector, const SelectorRecord& record);
// The sensor limits of command 14 in its limits unit; command 132 (guard
// prefix, three bytes, upper and lower) takes them in g/cm3 whatever that
// unit is.
struct SensorLimits {
    std::uint8_t unit = 91;
    float upper = 3.0f, lower = 0.0f;
};
SensorLimits ReadSensorLimits(const DeviceState& state);
void WriteSensorLimits(DeviceState& state, const SensorLimits& limits);

// The profile named "density".
DeviceProfile MakeProfile();

// What its review page and report read beside the selector and compensation
// tables (answered where they are written): commands 12 and 16, the
// density's point 0 of the trims' tables 6, 7 and 9 (three floats a point
// in PointRecord), and the defaults of the compensation table (1, 11, 12, 13).
void AddReviewTables(DeviceProfile& p);
std::string PointRecord(std::uint8_t table, std::uint8_t point, std::uint8_t block = 0);

}  // namespace sim::density
