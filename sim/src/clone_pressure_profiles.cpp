/*
 * Makes up to two pressure transmitter profiles out of the finished "b711" one and appends them to
 * the list. MakeFirmware copies the base, sets a new identity and tag, adds the compensation table
 * commands and fills the tables with sample values. The second firmware also takes its custom unit
 * from "b711r21", so both sources must be in the list before AddCloneProfiles runs.
 */
#include "sim/clone_pressure_profiles.h"

#include "record_rules.h"
#include "sim/linetrim_table.h"

#include <algorithm>
#include <string>

namespace sim::clonepressure {

namespace clone_pressure_profiles {

using namespace sim::rules;
namespace lt = sim::linetrim;

// The result points into the vector, so it holds only until the vector grows; null means no
// profile has that name.
const DeviceProfile* Find(const std::vector<DeviceProfile>& profiles, std::string_view name) {
    const auto it = std::find_if(profiles.begin(), profiles.end(), [name](const DeviceProfile& p) { return p.name == name; });
    return it == profiles.end() ? nullptr : &*it;
}

// The compensation table of this firmware: up to 11 temperature points and
// five blocks of three pressures; the pressure blocks go in after a store.
void AddCompensationTable(DeviceProfile& p) {
    static constexpr std::uint8_t kChunkSubs[] = {lt::kCompStandardPressureSub};
    static constexpr std::uint8_t kMatrixSubs[] = {lt::kCompSensorPressureSub};
    lt::AddTableCommands(p, kChunkSubs, 5);
    lt::AddTableCommands(p, kMatrixSubs, lt::kB711CompTemperaturePoints, 5);
    Overlay(p, 201, [](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        static const std::vector<ConfigRule> store{ConfigRule{kStoreSubCommand, {}}};
        if (r.size() < 3 || !GuardOk(r) || r[2] != kStoreSubCommand) return std::nullopt;
        return ConfigWrite(store, s, r);
    });
}

// A point record of the compensation table as the write leaves it: a byte,
// then unit and float per slot.
void PutSlots(DeviceState& s, const std::string& name, std::size_t from, std::uint8_t unit,
              std::initializer_list<float> values) {
    // Each slot takes five bytes. Two values from byte 1 need 1 + 5 * 2 = 11 bytes: units at 1 and
    // 6, floats at 2 and 7.
    Bytes& record = MutableRecord(s, name, from + 5 * values.size());
    std::size_t at = from;
    for (const float v : values) {
        record[at] = unit;
        PutFloat(record, at + 1, v);
        at += 5;
    }
}

// The table writers work on a DeviceState, so the profile's records are copied into a scratch
// state, filled there and copied back at the end. Records that are not written here come through
// unchanged.
void FillTables(DeviceProfile& p) {
    DeviceState s;
    s.records = p.records;
    lt::LineTrim line;
    line.control = kFunctionBytes[0];
    line.direction = kFunctionBytes[1];
    // The count comes from a constant and not from the length of the points list, so a change to
    // one does not carry over to the other.
    line.count = kLinearisationPoints;
    line.points = {{1.5f, 0.0f}, {26.0f, 25.0f}, {51.0f, 50.0f}, {101.25f, 100.0f}};
    lt::WriteLineTrim(s, line);
    lt::LineTrim user = line;
    user.count = kUserTrimPoints;
    user.points = {{0.25f, 0.0f}, {49.5f, 50.0f}, {99.0f, 100.0f}};
    lt::WriteUserTrim(s, user);
    // The assignment replaces the whole record, so it ends up exactly two bytes long whatever it
    // held before.
    MutableRecord(s, ConfigRecordName(lt::kCompPointCountSub), 2) = {kCompTemperaturePoints, kCompPressurePoints};
    // The loops below index by kCompTemperaturePoints, which must therefore not exceed the three
    // entries here.
    const float temperatures[] = {-20.0f, 25.0f, 70.0f};
    for (std::size_t i = 0; i < kCompTemperaturePoints; ++i) {
        Bytes& record = MutableRecord(s, lt::PointRecord(lt::kCompTemperatureSub, i), 11);
        record[0] = 0;
        // Point 1 gets 25.0 in the first slot and 25.5 in the second, each behind unit byte 32.
        PutSlots(s, lt::PointRecord(lt::kCompTemperatureSub, i), 1, 32,
                 {temperatures[i], temperatures[i] + 0.5f});
    }
    // Standard pressures 0, 100, 200, 300 (the fifth and sixth slots of the
    // second block hold what follows the table).
    PutSlots(s, lt::PointRecord(lt::kCompStandardPressureSub, 0), 1, 12, {0.0f, 100.0f, 200.0f});
    PutSlots(s, lt::PointRecord(lt::kCompStandardPressureSub, 1), 1, 12, {300.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < kCompTemperaturePoints; ++i) {
        // Each temperature point moves the pressures by another 0.5: point 2 has shift 1.0 and
        // holds 2, 102, 202 in block 0 and 302 in block 1. These records have no leading byte, so
        // their slots start at 0.
        const float shift = static_cast<float>(i) * 0.5f;
        PutSlots(s, lt::PointRecord(lt::kCompSensorPressureSub, i, 0), 0, 12,
                 {1.0f + shift, 101.0f + shift, 201.0f + shift});
        PutSlots(s, lt::PointRecord(lt::kCompSensorPressureSub, i, 1), 0, 12, {301.0f + shift, 0.0f, 0.0f});
    }
    p.records = s.records;
}

DeviceProfile MakeFirmware(const DeviceProfile& b711, std::string_view name, std::string summary,
                           std::uint8_t revision, std::uint32_t deviceId) {
    DeviceProfile p = b711;
    p.name = std::string(name);
    p.summary = std::move(summary);
    p.identity.softwareRevision = revision;
    p.identity.deviceId = deviceId;
    // The revision is promoted to int and printed in decimal, so 51 would give "PT-51". Command 13
    // packs the tag as eight characters.
    p.tag = "PT-" + std::to_string(revision);
    AddCompensationTable(p);
    FillTables(p);
    return p;
}

// The custom unit commands and records of another firmware.
void TakeCustomUnit(DeviceProfile& p, const DeviceProfile& from) {
    for (const std::uint8_t command : {std::uint8_t{238}, std::uint8_t{239}}) {
        const auto it = from.commands.find(command);
        // A command the source lacks leaves the profile's own entry in place.
        if (it != from.commands.end()) p.commands[command] = it->second;
    }
    // rfind with position 0 matches only at the start of the name, so this picks the records whose
    // names begin with "custom_unit" and overwrites those of the same name.
    for (const auto& [name, bytes] : from.records)
        if (name.rfind("custom_unit", 0) == 0) p.records[name] = bytes;
}

}  // namespace clone_pressure_profiles

void AddCloneProfiles(std::vector<DeviceProfile>& profiles) {
    using namespace clone_pressure_profiles;
    const DeviceProfile* b711 = Find(profiles, "b711");
    if (b711 == nullptr) return;
    DeviceProfile r51 = MakeFirmware(*b711, kProfileR51,
                                     "the maker's B711 on its Z4917U4 firmware with every calibration table filled "
                                     "(HART 7, ClonePage05)",
                                     kSoftwareRevisionR51, kDeviceIdR51);
    // New profiles wait in this separate vector because b711 and r21 point into profiles; a
    // push_back there could move the elements while they are still being read.
    std::vector<DeviceProfile> added{std::move(r51)};
    // Without "b711r21" the second firmware is left out, but the first is still added.
    if (const DeviceProfile* r21 = Find(profiles, "b711r21")) {
        DeviceProfile r56 = MakeFirmware(*b711, kProfileR56,
                                         "the maker's B711 on its H6382T firmware with a three-value custom unit "
                                         "(HART 7, ClonePage06)",
                                         kSoftwareRevisionR56, kDeviceIdR56);
        TakeCustomUnit(r56, *r21);
        added.push_back(std::move(r56));
    }
    for (DeviceProfile& p : added) profiles.push_back(std::move(p));
}

}  // namespace sim::clonepressure
