// The temperature transmitter's sensor input: the thirty sensor types with
// the range and unit each brings, and the sensor set-up record of commands
// 144 (read) and 145 (write).  Window-free, shared by the temperature sensor
// page and the device menu library's sensor set-up.
#pragma once

#include "common/device_data.h"
#include "common/hart_item.h"
#include "common/host_link.h"

#include <array>
#include <cstdint>
#include <optional>

namespace sensorcfg {

struct SensorTypeEntry {
    std::uint8_t code;   // bit 7 set: a voltage input (thermocouple, mV)
    double upper;
    double lower;
    std::uint8_t unitCode;
    char unitText[16];
    char name[39];
};
inline constexpr int kSensorTypeCount = 30;
const std::array<SensorTypeEntry, kSensorTypeCount>& SensorTypeTable();
// The row of a type code; none for a code the table does not hold.
const SensorTypeEntry* SensorTypeOfCode(int code);
inline bool IsVoltageInput(int code) { return code >= 128; }

constexpr std::uint8_t kReadSensorSetupCommand = 144;
constexpr std::uint8_t kWriteSensorSetupCommand = 145;

// The set-up's items (the sensor limits are the table's command-14 items).
struct SensorSetupItems {
    page::CHartEnumItem SensorTypeCode{1};
    page::CHartEnumItem ConnectionCode{1};
    page::CHartEnumItem ColdJunctionCode{1};
    page::CHartItem LeadResistance;   // ohm

    void RegisterOn(page::CDeviceData& data);
};

// What command 145 carries after the guard prefix.
struct SensorSetup {
    std::uint8_t type = 0;
    std::uint8_t connection = 0;
    std::uint8_t coldJunction = 0;
    float leadResistance = 0;
    float upper = 0;
    float lower = 0;
};
page::Request SensorSetupWrite(const SensorSetup& setup);
// 144: type, connection, cold junction, lead resistance.  145 echoes the
// guard prefix, then the record with the two limits.  Short replies store
// only what they hold.
void DecodeSensorSetupRead(SensorSetupItems& items, const page::ReplyData& reply);
void DecodeSensorSetupWrite(page::CDeviceData& data, SensorSetupItems& items, const page::ReplyData& reply);
void InstallSensorSetupDecoders(page::CDeviceData& data, SensorSetupItems& items);

}  // namespace sensorcfg
