// The maker's transmitter with a configurable sensor front end: the sensor
// settings of the configuration write and read (201/202 with the letters
// '@', 'A', 'B', 'D') are kept, and the sensor signal and converter count
// of command 33 (device variables 4 and 5) follow a small sensor model whose
// parameters tests set.
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <string_view>

namespace sim::snsrcfg {

inline constexpr std::string_view kProfileName = "snsrcfg03";
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xA503;
inline constexpr std::uint32_t kDeviceId = 0x0A5003;

// Four bytes: amplification code, excitation mode, work mode, excitation-current code.
inline constexpr std::string_view kSettingsRecord = "sensor_settings";
// The sensor model, four floats.
inline constexpr std::string_view kModelRecord = "sensor_model";

struct SensorModel {
    // The bridge signal grows by this much per mA of excitation current...
    float signalPerMilliamp = 1000.0f;
    // ...up to this current, beyond which it stays (a saturating bridge).
    float saturationMilliamps = 5.0f;
    // Converter counts from mid-scale per unit of signal at gain 1.
    float countsPerSignal = 100.0f;
    // The resistance the resistive sensor kinds read, ohm.
    float resistanceOhms = 110.0f;
};

struct SensorSettings {
    std::uint8_t amplification = 2;
    std::uint8_t excitationMode = 2;
    std::uint8_t workMode = 0;
    std::uint8_t excitationCode = 0x48;
};

void SetModel(DeviceState& state, const SensorModel& model);
SensorModel Model(const DeviceState& state);
SensorSettings Settings(const DeviceState& state);
void SetSettings(DeviceState& state, const SensorSettings& settings);
void SetWriteProtected(DeviceState& state, bool on);

// The signal (device variable 4) and converter count (5) the model gives.
float SensorSignal(const DeviceState& state);
float ConverterCount(const DeviceState& state);

DeviceProfile MakeProfile();

}  // namespace sim::snsrcfg
