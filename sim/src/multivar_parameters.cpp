// The multi-parameter flow transmitters' parameter records and the commands
// their parameter pages send beside them.
#include "record_rules.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

namespace sim::multivar {

namespace {

using namespace sim::rules;
namespace prm = sim::parameters;

// Unit codes as they go into replies and records; one byte each.
constexpr std::uint8_t kNm3h = 188, kKPa = 12, kDegC = 32;
constexpr std::string_view kSensorRecord = "sensor";

// What the primary variable is in each work mode: flow, differential
// pressure, pressure, temperature.
struct ModeVariable {
    // Reported by command 1 and copied by ApplyWorkMode into both the primary variable record and
    // the sensor record.
    std::uint8_t unit;
    // The value goes straight into the reply to command 1; the upper range is stored with the
    // primary variable, the two limits with the sensor.
    float value, upperRange, upperLimit, lowerLimit;
};
// Indexed by the work mode, so the order of the rows matters. The highest index allowed for the
// work mode selector (3) is the last row here; a new mode needs both changed.
constexpr ModeVariable kModes[] = {{kNm3h, 800.0f, 1600.0f, 3200.0f, 0.0f},
                                   {kKPa, 12.5f, 100.0f, 250.0f, -250.0f},
                                   {kKPa, 600.0f, 1000.0f, 4000.0f, 0.0f},
                                   {kDegC, 80.0f, 200.0f, 400.0f, -40.0f}};

// The mode is the index byte of the work mode's parameter record. A stored value past the table
// falls back to row 0, flow, so the lookup stays inside kModes.
const ModeVariable& ModeOf(const DeviceState& s) {
    const std::uint8_t mode = prm::ParameterIndex(s, kWorkModeSelector);
    return kModes[mode < std::size(kModes) ? mode : 0];
}

// Rebuilds the range and the sensor limits from the mode table. It runs after each accepted write
// of the work mode, even one that repeats the current mode, so a range set earlier is replaced.
// Mode 1, for example, stores unit 12, range 100.0 and 0.0, limits 250.0 and -250.0.
void ApplyWorkMode(DeviceState& s) {
    const ModeVariable& m = ModeOf(s);
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    pv[2] = m.unit;
    PutFloat(pv, 3, m.upperRange);
    PutFloat(pv, 7, 0.0f);
    Bytes& sensor = MutableRecord(s, kSensorRecord, 16);
    sensor[0] = 0x00;
    sensor[1] = 0xB7;
    sensor[2] = 0x15;
    sensor[3] = m.unit;
    PutFloat(sensor, 4, m.upperLimit);
    PutFloat(sensor, 8, m.lowerLimit);
    // A tenth of the upper range: 160.0 for flow, 10.0 for differential pressure.
    PutFloat(sensor, 12, m.upperRange / 10.0f);
}

// Each entry is the selector, its number of rows and the highest index byte a write may carry.
// With rows, the index byte picks one of several records; without, there is one record and the
// index byte is a stored value. The row counts must cover the rows InitialRecords fills.
std::vector<prm::Selector> Selectors() {
    std::vector<prm::Selector> s;
    for (std::uint8_t k = 0; k <= 5; ++k) s.push_back({k});
    s.push_back({6, 5});
    s.push_back({7, 5});
    s.push_back({kWorkModeSelector, 0, 3});
    s.push_back({32, 0, 5});
    s.push_back({33, 0, 5});
    for (std::uint8_t k = 34; k <= 37; ++k) s.push_back({k});
    // The count may reach 10 because the row selector that follows has ten rows.
    s.push_back({kCorrectionCountSelector, 0, 10});
    s.push_back({kCorrectionRowSelector, 10});
    s.push_back({kTemperatureCountSelector, 0, 10});
    s.push_back({kTemperatureRowSelector, 10});
    // The pressure sensor's linearisation and temperature compensation, the
    // temperature sensor's calibration and the dryness compensation.
    for (std::uint8_t k = 40; k <= 43; ++k) s.push_back({k});
    s.push_back({44, 5});
    s.push_back({45, 5});
    s.push_back({46});
    s.push_back({47, 5});
    s.push_back({48, 2});
    s.push_back({60});
    s.push_back({61});
    return s;
}

// Fills every selector of the list above that needs a starting value, then derives the range from
// the work mode. ApplyWorkMode must come after the mode's index is stored, because it reads that
// record.
void InitialRecords(DeviceState& s) {
    prm::SetParameterFloats(s, 0, 0, 100.0f, 1600.0f);
    prm::SetParameterFloats(s, 1, 0, 600.0f, 80.0f);
    prm::SetParameterFloats(s, 2, 0, 1.205f, 500.0f, 20.0f);
    prm::SetParameterFloats(s, 3, 0, 1.0f, 4599.0f, 190.6f);
    prm::SetParameterFloats(s, 4, 0, 0.998f, 0.995f, 0.62f);
    prm::SetParameterFloats(s, 5, 0, 0.5f, 1.3f);
    // Each row keeps its own number in the index byte. Row 2 gets 30.0 and 0.98 under selector 6,
    // and 60.0 and 0.61 under selector 7.
    for (std::uint8_t row = 0; row < 5; ++row) {
        prm::SetParameterIndex(s, 6, row, row);
        prm::SetParameterFloats(s, 6, row, 10.0f * (row + 1), 1.0f - 0.01f * row);
        prm::SetParameterIndex(s, 7, row, row);
        prm::SetParameterFloats(s, 7, row, 20.0f * (row + 1), 0.60f + 0.005f * row);
    }
    prm::SetParameterIndex(s, kWorkModeSelector, 0, 0);
    prm::SetParameterIndex(s, 32, 0, 5);
    prm::SetParameterIndex(s, 33, 0, 5);
    // Flow unit, medium (compressed gas), both sources measured, density,
    // compressibility and discharge compensation on.
    Bytes& flags = MutableRecord(s, prm::ParameterRecordName(34), prm::kRecordSize);
    // The copy starts at byte 2, so the leading 34 is the selector byte and the flow unit lands in
    // the index byte. The eleven values fill bytes 2 to 12.
    const Bytes set{34, kNm3h, 1, 0x11, 1, 1, 0, 1, 0, 0, 0};
    std::copy(set.begin(), set.end(), flags.begin() + 2);
    prm::SetParameterFloats(s, 35, 0, 100.0f, 100.0f);
    prm::SetParameterFloats(s, 36, 0, 1.0f, 0.0f);
    prm::SetParameterFloats(s, 37, 0, 100.0f, 100.0f);
    prm::SetParameterIndex(s, kCorrectionCountSelector, 0, 0);
    for (std::uint8_t row = 0; row < 10; ++row) prm::SetParameterIndex(s, kCorrectionRowSelector, row, row);
    prm::SetParameterIndex(s, kTemperatureCountSelector, 0, 0);
    for (std::uint8_t row = 0; row < 10; ++row) prm::SetParameterIndex(s, kTemperatureRowSelector, row, row);
    // Pressure linearisation (bit 0) and temperature compensation (bit 1)
    // stored: two points, two rows of two pressures.
    prm::SetParameterIndex(s, 40, 0, 0x03);
    prm::SetParameterIndex(s, 41, 0, 2);
    // Set directly, because the parameter setters reach the selector, the index and the three
    // floats but not byte 4.
    MutableRecord(s, prm::ParameterRecordName(42), prm::kRecordSize)[4] = 2;
    prm::SetParameterIndex(s, 42, 0, 2);
    // Five rows are filled for each of the three tables. Row 3 gets 4.5 and 300.0 under 44, 100.0
    // and 0.0 under 45, and 0.75 and 997.0 under 47.
    for (std::uint8_t row = 0; row < 5; ++row) {
        prm::SetParameterIndex(s, 44, row, row);
        prm::SetParameterFloats(s, 44, row, 1.5f * row, 100.0f * row);
        prm::SetParameterIndex(s, 45, row, row);
        prm::SetParameterFloats(s, 45, row, -20.0f + 40.0f * row, 0.0f);
        prm::SetParameterIndex(s, 47, row, row);
        prm::SetParameterFloats(s, 47, row, 0.25f * row, 1000.0f - row);
    }
    prm::SetParameterFloats(s, 46, 0, 0.0f, 1000.0f);
    for (std::uint8_t row = 0; row < 2; ++row) {
        prm::SetParameterIndex(s, 48, row, row);
        prm::SetParameterFloats(s, 48, row, 100.0f + 38.5f * row, 100.0f + 38.5f * row);
    }
    prm::SetParameterIndex(s, 60, 0, 1);
    prm::SetParameterFloats(s, 61, 0, 95.5f, 0.0f);
    ApplyWorkMode(s);
    // Command 150 reads this record, and command 149 changes its collection modes byte.
    Bytes& block = MutableRecord(s, kSensorBlockRecord, kSensorBlockSize);
    block[16] = 1;
    block[kCollectionModesAt] = 0x10;   // pressure collected, temperature typed in
}

// Command 1: the primary variable's unit and value in the work mode.
CommandReply ReadPrimary(DeviceState& s, std::span<const std::uint8_t>) {
    // The value comes from the mode table and not from a record, so writing a new range does not
    // change it. In mode 2 the five bytes are unit 12 and the float 600.0.
    const ModeVariable& m = ModeOf(s);
    Bytes reply{m.unit};
    reply.resize(5);
    PutFloat(reply, 1, m.value);
    return {kOk, reply};
}

// Command 143 [guard]: resets the totaliser, counted.
CommandReply ResetTotaliser(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() < 2) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    // The totaliser can be reset in flow mode (0) alone. The write protection is tested first, so
    // a protected device answers with that in any mode.
    if (prm::ParameterIndex(s, kWorkModeSelector) != 0) return {kInvalidSelection, {}};
    // A one-byte counter: after 255 it starts again at 0.
    ++MutableRecord(s, kTotaliserResetRecord, 1)[0];
    return Echo(rq.first(2));
}

// Command 169: one byte sets the write protection; a longer request asks
// for it.
CommandReply Protection(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() == 1) return WriteProtect(s, rq);
    if (rq.empty()) return {kTooFewDataBytes, {}};
    // The request has two bytes or more here, so rq[1] exists. The reply holds the protection byte
    // of the primary variable record, then the request's second byte.
    return {kOk, {ByteAt(Record(s, kPvRecord), kPvWriteProtectAt), rq[1], 0, 0}};
}

}  // namespace

// The two profiles named here get the records and handlers; others are passed over. The setters
// work on a DeviceState, so the profile's records go through a temporary one and come back with
// the new records added.
void AddParameterCommands(std::vector<DeviceProfile>& profiles) {
    for (DeviceProfile& p : profiles) {
        if (p.name != kProfileName && p.name != kDrynessName) continue;
        DeviceState s;
        s.records = p.records;
        InitialRecords(s);
        p.records = s.records;
        // The callback sees every accepted parameter write and acts on the work mode alone.
        prm::AddParameterCommands(p, Selectors(), [](DeviceState& state, std::uint8_t selector) {
            if (selector == kWorkModeSelector) ApplyWorkMode(state);
        });
        p.commands[1].handler = ReadPrimary;
        // The rules are captured by value, since the handlers outlive this pass of the loop.
        const ReadRule sensor{14, std::string(kSensorRecord)};
        p.commands[14].handler = [sensor](DeviceState& state, std::span<const std::uint8_t>) {
            return Read(sensor, state);
        };
        p.commands[143].handler = ResetTotaliser;
        const std::vector<SubCodeWrite> writes{
            {kCollectionModesSubCode, 14, {{3, std::string(kSensorBlockRecord), kCollectionModesAt, 1}}}};
        p.commands[149].handler = [writes](DeviceState& state, std::span<const std::uint8_t> request) {
            return SubCodeWriteCommand(writes, state, request);
        };
        const ReadRule block{150, std::string(kSensorBlockRecord)};
        p.commands[150].handler = [block](DeviceState& state, std::span<const std::uint8_t>) {
            return Read(block, state);
        };
        p.commands[169].handler = Protection;
    }
}

}  // namespace sim::multivar
