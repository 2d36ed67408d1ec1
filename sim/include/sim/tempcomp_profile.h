// The maker's pressure transmitter with temperature compensation
// ("tempcomp", HART 7, device key 5C3DB7C40203): the universal commands, the PV, sensor and range
// reads (1, 14, 15) in kPa, write protection (169), the genuineness
// handshake, the live sensor temperature and pressure of command 200
// selector 4, and the compensation table behind the configuration read and
// write (202, 201): sub-code 0 the compensation flags and order byte, 1 the
// point counts, 8 the temperature gain and offset, 11 a temperature point,
// 12 a chunk of standard pressures, 13 a chunk of sensor pressures of one
// temperature point (the linearisation table, sim/linetrim_table.h), 249
// and 254 the store and commit steps (counted), 255 the identification
// (read) and the take-over (write).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::tempcomp {

inline constexpr std::string_view kProfileName = "tempcomp";

inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB7C4;
inline constexpr std::uint32_t kDeviceId = 0x0B7C40;
inline constexpr std::uint8_t kSoftwareRevision = 0x03;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x04, 0x00, 0x02};

inline constexpr std::size_t kTemperaturePoints = 7;
inline constexpr std::size_t kPressureChunks = 2;

// Count of 201/249 (the store step before the commit), 1 byte.
inline constexpr std::string_view kStoreRecord = "config_stores";

// The live values command 200 selector 4 answers (degC, kPa).
void SetLive(DeviceState& state, float temperature, float pressureKPa);

// The compensation table as values (the standard and sensor pressures in kPa).
struct Table {
    std::uint8_t flags = 0;
    std::uint8_t order = 0;
    std::uint8_t temperaturePoints = 0;
    std::uint8_t pressurePoints = 0;
    float gain = 0.0f;
    float offset = 0.0f;
    std::array<float, kTemperaturePoints> sensorTemperature{};
    std::array<float, kTemperaturePoints> standardTemperature{};
    std::array<float, 6> standardPressure{};   // two chunks of three slots
    std::array<std::array<float, 6>, kTemperaturePoints> sensorPressure{};
};
Table ReadTable(const DeviceState& state);
void WriteTable(DeviceState& state, const Table& table);

// The profile named "tempcomp".
DeviceProfile MakeProfile();

}  // namespace sim::tempcomp
