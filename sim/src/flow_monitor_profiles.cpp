// The vortex and multi-parameter flow instruments: identity, the range
// record (command 15) and the dynamic variables their monitor pages read.
#include "record_rules.h"
#include "sim/genuineness_command.h"
#include "sim/monitor_variables.h"
#include "sim/multivar_profile.h"
#include "sim/vortex_profile.h"

#include "protocol/genuineness.h"

namespace sim {

namespace {

using namespace sim::rules;
using monitor::Variable;

// Unit codes. They go into the second value of each variable row, and the flow units also into
// byte 2 of the range record, so a family's range and its flow variable must use the same code to
// agree.
constexpr std::uint8_t mA = 39, percent = 57, kPa = 12, degC = 32, hz = 38, m3h = 19, m3 = 43, kgm3 = 92,
                       ms = 21, mV = 36, ohm = 37, nm3h = 188, nm3 = 172, none = 251;

// What differs between the instruments built by Make. The callers fill it by position, so adding
// or moving a field means changing every braced list below. The name is only a view; Make copies
// it into a string.
struct Family {
    std::string_view name;
    const char* summary;
    std::uint16_t deviceType;
    std::uint32_t deviceId;
    std::uint8_t softwareRevision;
    const char* tag;
    std::uint8_t rangeUnit;
    float upper;
    std::vector<Variable> variables;
    std::array<std::uint8_t, 3> identification;
};

// Builds a complete profile from one family. The universal command set is assigned first because
// it replaces the whole table; commands 15, 33 and 202 set before it would be lost. Callers may
// add further commands to the returned profile.
DeviceProfile Make(const Family& f) {
    DeviceProfile p;
    p.name = std::string(f.name);
    p.summary = f.summary;
    p.identity = Identity{.manufacturer = 0x5C3D, .deviceType = f.deviceType, .deviceId = f.deviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = f.softwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = 0x5C3D};
    p.tag = f.tag;
    p.descriptor = "FLOW MONITOR";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();
    // Range record by offset: unit at 2, upper value at 3, lower at 7, damping at 11, each float
    // taking four bytes. Byte 16 repeats the low byte of the manufacturer code, 0x5C3D giving
    // 0x3D.
    Bytes pv(kPvRecordSize, 0);
    pv[2] = f.rangeUnit;
    PutFloat(pv, 3, f.upper);
    PutFloat(pv, 7, 0.0f);
    PutFloat(pv, 11, 2.0f);
    pv[16] = 0x3D;
    p.records[std::string(kPvRecord)] = pv;
    const ReadRule range{15, std::string(kPvRecord)};
    // The rule is captured by value, since the handler outlives this function's locals.
    p.commands[15].handler = [range](DeviceState& s, std::span<const std::uint8_t>) { return Read(range, s); };
    p.commands[33] = monitor::VariablesCommand(f.variables);
    p.commands[202] = IdentificationCommand(f.identification);
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    return p;
}

// The first three rows describe one operating point: 60 m3/h is 50 % of the 0 to 120 range, and 4
// + 16 * 0.5 gives 12 mA. Change them together, along with the upper value passed to Make.
std::vector<Variable> VortexVariables() {
    return {{0, mA, 12.0f, 3.0f},      {1, percent, 50.0f, 18.0f}, {2, m3h, 60.0f, 20.0f},
            {4, hz, 240.0f, 80.0f},    {5, m3, 4321.5f, 5.0f},     {6, none, 16.0f, 0.0f},
            {7, none, 2.0f, 0.0f},     {10, none, 0.0f, 0.0f},     {18, kgm3, 998.2f, 0.5f},
            {19, kPa, 350.0f, 5.0f},   {20, degC, 21.5f, 1.0f},    {25, ms, 4.2f, 1.5f}};
}

std::vector<Variable> MultivarVariables() {
    return {{0, mA, 12.0f, 3.0f},     {1, percent, 50.0f, 18.0f}, {2, nm3h, 800.0f, 250.0f},
            {3, degC, 23.0f, 1.0f},   {4, kPa, 12.5f, 4.0f},      {5, nm3, 9876.5f, 5.0f},
            {6, nm3, 12.0f, 0.0f},    {7, nm3, 9864.5f, 5.0f},    {8, kPa, 12.4f, 4.0f},
            {9, kPa, 600.0f, 10.0f},  {10, degC, 80.0f, 2.0f},    {13, percent, 97.0f, 1.0f},
            // The raw signals of the pressure and temperature sensors.
            {multivar::kRawPressureVariable, mV, 12.345f, 0.5f},
            {multivar::kRawTemperatureVariable, ohm, 108.5f, 0.2f}};
}

}  // namespace

namespace vortex {
DeviceProfile MakeProfile() {
    DeviceProfile p = Make({kProfileName, "a vortex flowmeter (diagnostic monitor, parameters)", kDeviceType,
                            kDeviceId, kSoftwareRevision, "FT-VTX", m3h, 120.0f, VortexVariables(), {0x01, 0x00, 0x01}});
    // The flag is false here and true for the early firmware, while the later firmware gets no
    // parameter commands beyond what Make installs.
    AddParameterCommands(p, false);
    return p;
}
DeviceProfile MakeFirstFirmwareProfile() {
    // All three vortex profiles share one device type, so the offsets on the device id (0, 2 and
    // 1) keep them distinct.
    DeviceProfile p = Make({kFirstFirmwareName, "a vortex flowmeter, early firmware (parameters)", kDeviceType,
                            kDeviceId + 2, kFirstFirmwareSoftwareRevision, "FT-VTX1", m3h, 120.0f, VortexVariables(),
                            {0x01, 0x00, 0x01}});
    AddParameterCommands(p, true);
    return p;
}
DeviceProfile MakeSecondFirmwareProfile() {
    return Make({kSecondFirmwareName, "a vortex flowmeter, later firmware", kDeviceType, kDeviceId + 1,
                 kSecondSoftwareRevision, "FT-VTX2", m3h, 120.0f, VortexVariables(), {0x01, 0x00, 0x01}});
}
}  // namespace vortex

namespace multivar {
DeviceProfile MakeProfile() {
    return Make({kProfileName, "a multi-parameter flow transmitter", kDeviceType, kDeviceId, kSoftwareRevision,
                 "FT-MPT", nm3h, 1600.0f, MultivarVariables(), {0x01, 0x00, 0x01}});
}
// Same device type, range and variables as the plain transmitter; only the name, summary, id,
// software revision and tag are given separately.
DeviceProfile MakeDrynessProfile() {
    return Make({kDrynessName, "a multi-parameter flow transmitter with dryness", kDeviceType, kDeviceId + 1,
                 kDrynessSoftwareRevision, "FT-MPT2", nm3h, 1600.0f, MultivarVariables(), {0x01, 0x00, 0x01}});
}
}  // namespace multivar

}  // namespace sim
