#include "sim/tempcomp_profile.h"

#include "record_rules.h"
#include "sim/general_commands.h"
#include "sim/genuineness_command.h"
#include "sim/linetrim_table.h"
#include "sim/trim_commands.h"

#include "protocol/genuineness.h"

namespace sim::tempcomp {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kKilopascal = 12;
constexpr std::uint8_t kPointMark = 0x20;   // the byte before each temperature of a point
constexpr std::uint8_t kPressureMark = 12;  // the byte before each pressure of a chunk

const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecordName(0), 0, 2}}},
        TemperatureCorrectionRule(),
        {kStoreSubCommand, {}},
        CommitRule(),
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

Bytes PressureChunk(const std::array<float, 6>& values, std::size_t chunk, std::size_t head) {
    Bytes record(head + 15, 0);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        record[head + slot * 5] = kPressureMark;
        PutFloat(record, head + slot * 5 + 1, values[chunk * 3 + slot]);
    }
    return record;
}

void ReadChunk(std::span<const std::uint8_t> record, std::size_t head, std::array<float, 6>& values, std::size_t chunk) {
    for (std::size_t slot = 0; slot < 3; ++slot) values[chunk * 3 + slot] = GetFloat(record, head + slot * 5 + 1);
}

}  // namespace

void SetLive(DeviceState& state, float temperature, float pressureKPa) {
    Bytes& live = MutableRecord(state, general::kTemperatureRecord, 10);
    PutFloat(live, 1, temperature);
    PutFloat(live, 6, pressureKPa);
}

Table ReadTable(const DeviceState& s) {
    using namespace sim::linetrim;
    Table t;
    const auto flags = Record(s, ConfigRecordName(0));
    t.flags = ByteAt(flags, 0);
    t.order = ByteAt(flags, 1);
    const auto counts = Record(s, ConfigRecordName(kCompPointCountSub));
    t.temperaturePoints = ByteAt(counts, 0);
    t.pressurePoints = ByteAt(counts, 1);
    const auto correction = Record(s, ConfigRecordName(8));
    t.gain = GetFloat(correction, 3);
    t.offset = GetFloat(correction, 8);
    for (std::size_t k = 0; k < kTemperaturePoints; ++k) {
        const auto point = Record(s, PointRecord(kCompTemperatureSub, k));
        t.sensorTemperature[k] = GetFloat(point, 2);
        t.standardTemperature[k] = GetFloat(point, 7);
        for (std::size_t c = 0; c < kPressureChunks; ++c)
            ReadChunk(Record(s, PointRecord(kCompSensorPressureSub, k, c)), 0, t.sensorPressure[k], c);
    }
    for (std::size_t c = 0; c < kPressureChunks; ++c)
        ReadChunk(Record(s, PointRecord(kCompStandardPressureSub, c)), 1, t.standardPressure, c);
    return t;
}

void WriteTable(DeviceState& s, const Table& t) {
    using namespace sim::linetrim;
    Bytes& flags = MutableRecord(s, ConfigRecordName(0), 2);
    flags[0] = t.flags;
    flags[1] = t.order;
    Bytes& counts = MutableRecord(s, ConfigRecordName(kCompPointCountSub), 2);
    counts[0] = t.temperaturePoints;
    counts[1] = t.pressurePoints;
    Bytes correction(12, 0);
    PutFloat(correction, 3, t.gain);
    PutFloat(correction, 8, t.offset);
    s.records[ConfigRecordName(8)] = correction;
    for (std::size_t k = 0; k < kTemperaturePoints; ++k) {
        Bytes point(11, 0);
        point[1] = kPointMark;
        PutFloat(point, 2, t.sensorTemperature[k]);
        point[6] = kPointMark;
        PutFloat(point, 7, t.standardTemperature[k]);
        s.records[PointRecord(kCompTemperatureSub, k)] = point;
        for (std::size_t c = 0; c < kPressureChunks; ++c)
            s.records[PointRecord(kCompSensorPressureSub, k, c)] = PressureChunk(t.sensorPressure[k], c, 0);
    }
    for (std::size_t c = 0; c < kPressureChunks; ++c)
        s.records[PointRecord(kCompStandardPressureSub, c)] = PressureChunk(t.standardPressure, c, 1);
}

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's pressure transmitter with temperature compensation (HART 7, compensation table)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = "PT-B7C4";
    p.descriptor = "B7C4 PRESSURE TC";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    // Range 0..200 kPa, damping 1 s, not write protected.
    Bytes pv(kPvRecordSize, 0);
    pv[2] = kKilopascal;
    PutFloat(pv, 3, 200.0f);
    PutFloat(pv, 7, 0.0f);
    PutFloat(pv, 11, 1.0f);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);
    p.records[std::string(kPvRecord)] = pv;
    p.records[ConfigRecordName(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    DeviceState initial;
    WriteTable(initial, Table{});
    for (auto& [name, bytes] : initial.records) p.records[name] = bytes;
    // The live values: 23.5 degC and 101.325 kPa until a test sets others.
    general::AddRawTemperature(p, 23.5f);
    {
        DeviceState live;
        live.records = p.records;
        SetLive(live, 23.5f, 101.325f);
        p.records = live.records;
    }
    // PV (1), sensor (14) and range (15) reads from the records above.
    trim::AddNormalTrimCommands(p);
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigWrite(ConfigRules(), s, request);
    };
    p.commands[202].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigRead(ConfigRules(), s, request);
    };
    static constexpr std::uint8_t kTableSubs[] = {linetrim::kCompPointCountSub, linetrim::kCompTemperatureSub,
                                                  linetrim::kCompStandardPressureSub,
                                                  linetrim::kCompSensorPressureSub};
    linetrim::AddTableCommands(p, kTableSubs);
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    return p;
}

}  // namespace sim::tempcomp
