// The maker's transmitter with a configurable sensor front end: the sensor
// settings of the configuration write and read (201/202 with the letters
// '@', 'A', 'B', 'D', and 'C' where a variant has it) are kept, and the sensor signal and converter count
// of command 33 (device variables 4 and 5) follow a small sensor model whose
// parameters tests set.
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <span>
#include <utility>
#include <string>
#include <string_view>

namespace sim::snsrcfg {

inline constexpr std::string_view kProfileName = "snsrcfg03";
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xA503;
inline constexpr std::uint32_t kDeviceId = 0x0A5003;

// Each setting is the configuration record of its letter ("config/64" for
// '@'), one byte: amplification code '@', excitation mode 'A', work mode
// 'B', excitation-current code 'D'.  An instrument that keeps the same byte
// for another purpose (the B711's sensor type and 15-point input kind, both
// sub-code 66) so sees one value whichever command writes it.
std::string SettingRecord(std::uint8_t letter);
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

// The other transmitters with this front end: each its own identity, and
// the excitation scale its current codes stand on.
enum class CurrentScale : std::uint8_t {
    Base = 0,       // code x 3300 / 119850 mA, code 0x48 = 2.0 mA
    Linear33 = 1,   // code x 3.3 / 255 mA
};
struct Variant {
    std::string_view name;
    std::uint16_t deviceType;
    std::uint8_t softwareRevision;
    std::string_view tag;
    std::string_view summary;
    CurrentScale scale;
    std::uint8_t excitationCode;   // the code the transmitter ships with
    bool currentInReplies = false;  // 'D' replies carry the current in mA as a float too
    bool extraLetter = false;       // letter 0 keeps two further bytes
    // 'C' keeps the response time, and work mode 5 measures the bridge's
    // resistance (device variable 4 is then the model's resistance).
    bool responseTime = false;
    // The differential-pressure front end: the converter count is device
    // variable 15 too, and command 203 prepares the automatic set-up.
    bool rawVariable = false;
};
inline constexpr Variant kT4{"snsrcfg04", 0xA504, 4, "SC-04",
                             "the T4-type transmitter: a 3.3 mA front end that reports its excitation current",
                             CurrentScale::Linear33, 51, true};
inline constexpr Variant kTr4917{"snsrcfg05", 0xA505, 5, "SC-05",
                                 "the 4917TR-type transmitter with a sensor front end on a 3.3 mA scale", CurrentScale::Linear33,
                                 154};
inline constexpr Variant kGc4917{"snsrcfg06", 0xA506, 6, "SC-06",
                                 "the 4917GC-type transmitter with a sensor front end on 0.1 mA bands", CurrentScale::Linear33,
                                 77};
inline constexpr Variant kChineseText{"snsrcfg07", 0xA507, 7, "SC-07",
                                      "the transmitter of the Chinese-text page: four sensor kinds, letter 0 kept",
                                      CurrentScale::Base, 0x48, false, true};
inline constexpr Variant kStepClass{"snsrcfg01", 0xA501, 1, "SC-01",
                                    "the step-class transmitter: six sensor kinds, the bridge measured for its resistance",
                                    CurrentScale::Base, 0x48};
inline constexpr Variant kStepResponse{"snsrcfg02", 0xA502, 2, "SC-02",
                                       "the step-class transmitter with a response-time setting and a bridge-resistance mode",
                                       CurrentScale::Base, 0x48, false, false, true};
// The transmitter of the manual configuration page with texts fixed in
// Chinese and all six sensor kinds.
inline constexpr Variant kChineseSixKinds{"snsrcfg08", 0xA508, 8, "SC-08",
                                          "the transmitter of the Chinese-text manual page: six sensor kinds",
                                          CurrentScale::Base, 0x48};
// The differential-pressure transmitter of the automatic constant-voltage set-up.
inline constexpr Variant kDiffPressure{"snsrcfg09", 0xA509, 9, "SC-09",
                                      "the differential-pressure transmitter: automatic gain of a constant-voltage sensor",
                                      CurrentScale::Base, 0x48, false, false, false, true};
DeviceProfile MakeProfile(const Variant& variant);
// Device variable 15 (kDiffPressure): the readings given in turn, one per
// command 33, the last one kept (also NaN or infinite); none scripted: the
// model's converter count.  `missing`: command 33 answers without it once
// `answeredFirst` requests have had it.
void ScriptRawCounts(DeviceState& state, std::span<const float> counts);
void SetRawVariableMissing(DeviceState& state, bool missing, std::uint8_t answeredFirst = 0);
// What command 203's set-up last received: sub-command and value (0, 0 before any).
std::pair<std::uint8_t, std::uint8_t> SetUpReceived(const DeviceState& state);
// The response time ('C') where the transmitter keeps it.
std::uint8_t ResponseTime(const DeviceState& state);
void SetResponseTime(DeviceState& state, std::uint8_t code);
// The excitation current of a code on the state's scale, mA.
double ExcitationMilliamps(const DeviceState& state, std::uint8_t code);

// Gives an instrument of another family this front end: its 201 and 202
// answer the letters '@', 'A', 'B' and 'D' (behind the guard prefix) as the
// profiles above do, from the records above; every other request goes to
// the handler the profile had.  The settings start as `initial` unless the
// profile already holds a record of the letter.
void AddSensorLetters(DeviceProfile& profile, CurrentScale scale, const SensorSettings& initial);

}  // namespace sim::snsrcfg
