// What the review pages of the multi-parameter flow transmitters read beside
// the parameter records.
#include "record_rules.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"
#include "sim/multivar_profile.h"

#include <array>

namespace sim::multivar {

namespace {

using namespace sim::rules;

// Reply data byte n of an indexed table is record byte n - 2 (n - 3 for the
// cells of table 13, which carry a second index); the review reads its
// floats at data bytes 4, 9 and 14.
// Configuration tables read as one record after the table byte.
struct PlainTable {
    // Compared with the third request byte, after the guard.
    std::uint8_t table;
    // Record bytes in the reply, not counting the table byte before them.
    std::size_t length;
};
// The lengths match the record sizes InitialTables creates; change both together.
constexpr std::array<PlainTable, 5> kPlainTables{{{0, 2}, {10, 7}, {64, 1}, {65, 1}, {68, 1}}};

// Fills the configuration records that the table reads answer from, with each count stored beside
// the points it covers.
void InitialTables(DeviceState& s) {
    Bytes& flags = MutableRecord(s, ConfigRecordName(0), 2);
    flags[0] = kTrimStates;
    flags[1] = 0x10;
    Bytes& cutOff = MutableRecord(s, ConfigRecordName(10), 7);
    cutOff[0] = 1;
    PutFloat(cutOff, 3, 0.8f);
    MutableRecord(s, ConfigRecordName(64), 1)[0] = 3;
    MutableRecord(s, ConfigRecordName(65), 1)[0] = 2;
    MutableRecord(s, ConfigRecordName(68), 1)[0] = 36;
    // Linearisation: three points; temperature compensation: two
    // temperatures, four pressures; user trim: two points.
    linetrim::LineTrim line{kTrimStates, 0, 3, {{0.0f, 0.0f}, {50.0f, 50.5f}, {100.0f, 99.75f}}};
    // A copy, because flags refers to the record itself. It is put back after WriteLineTrim, so
    // record 0 keeps the two bytes set above whatever that call stores there.
    const Bytes keepFlags(flags);
    linetrim::WriteLineTrim(s, line);
    MutableRecord(s, ConfigRecordName(0), 2) = keepFlags;
    Bytes& comp = MutableRecord(s, ConfigRecordName(linetrim::kCompPointCountSub), 2);
    comp[0] = 2;
    comp[1] = 4;
    // The second temperature gets 60.0 and 60.5.
    for (std::size_t t = 0; t < 2; ++t) {
        Bytes& temperature = MutableRecord(s, linetrim::PointRecord(linetrim::kCompTemperatureSub, t), 11);
        PutFloat(temperature, 2, 20.0f + 40.0f * static_cast<float>(t));
        PutFloat(temperature, 7, 20.5f + 40.0f * static_cast<float>(t));
        // A chunk holds three cells, so four pressures need two chunks, and all six cells are
        // filled. With t = 1, the first cell of chunk 1 is 20.0 + 3.0 = 23.0.
        for (std::size_t chunk = 0; chunk < 2; ++chunk) {
            Bytes& cells = MutableRecord(s, linetrim::PointRecord(linetrim::kCompSensorPressureSub, t, chunk), 15);
            for (std::size_t k = 0; k < 3; ++k)
                PutFloat(cells, 1 + 5 * k, 10.0f * static_cast<float>(t + 1) + static_cast<float>(3 * chunk + k));
        }
    }
    // Six pressures from 0.0 to 125.0 in steps of 25.0. Their floats start one byte later than in
    // the cells above, hence 16 bytes and not 15.
    for (std::size_t chunk = 0; chunk < 2; ++chunk) {
        Bytes& pressures = MutableRecord(s, linetrim::PointRecord(linetrim::kCompStandardPressureSub, chunk), 16);
        for (std::size_t k = 0; k < 3; ++k)
            PutFloat(pressures, 2 + 5 * k, 25.0f * static_cast<float>(3 * chunk + k));
    }
    // Must agree with the number of user trim points written below.
    MutableRecord(s, ConfigRecordName(linetrim::kUserTrimCountSub), 1)[0] = 2;
    linetrim::WriteUserTrimPoint(s, 0, {0.5f, 0.0f});
    linetrim::WriteUserTrimPoint(s, 1, {99.5f, 100.0f});
}

// Overlaid on command 202 beside the indexed tables. A short request, a wrong guard or a table not
// in kPlainTables gives no reply at all rather than an error code.
std::optional<CommandReply> ReadPlainTable(DeviceState& s, std::span<const std::uint8_t> r) {
    if (r.size() < 3 || !GuardOk(r)) return std::nullopt;
    for (const PlainTable& t : kPlainTables) {
        if (t.table != r[2]) continue;
        Bytes reply{t.table};
        const auto record = Record(s, ConfigRecordName(t.table));
        reply.insert(reply.end(), record.begin(), record.end());
        // Pads a short record with zeros and cuts a long one, so the reply length depends on the
        // table alone: table 10 answers with 8 bytes.
        reply.resize(1 + t.length, 0);
        return CommandReply{kOk, reply};
    }
    return std::nullopt;
}

// A one-byte record read after the command's own data (162, 164).
CommandHandler ByteRecordRead(std::uint8_t command, std::string name) {
    // The name is captured by value, so the handler does not depend on the caller's string.
    return [command, name](DeviceState& s, std::span<const std::uint8_t>) { return Read(ReadRule{command, name}, s); };
}

}  // namespace

// Adds identity, table and single-record reads to the two profiles named here, and seeds what they
// read.
void AddReviewCommands(std::vector<DeviceProfile>& profiles) {
    static constexpr std::uint8_t kTables[] = {
        linetrim::kCompPointCountSub,  linetrim::kPointCountSub,          linetrim::kUserTrimCountSub,
        linetrim::kPointSub,           linetrim::kUserTrimPointSub,       linetrim::kCompTemperatureSub,
        linetrim::kCompStandardPressureSub, linetrim::kCompSensorPressureSub};
    for (DeviceProfile& p : profiles) {
        if (p.name != kProfileName && p.name != kDrynessName) continue;
        info::AddIdentityCommands(p, {"MULTIVARIABLE FLOW", 0x0B7515});
        linetrim::AddTableCommands(p, kTables);
        Overlay(p, 202, ReadPlainTable);
        // Taken after the identity and table commands are added, so records they put into the
        // profile are carried over when the result is copied back.
        DeviceState s;
        s.records = p.records;
        InitialTables(s);
        // Read back by command 164; the alarm byte below by command 162.
        MutableRecord(s, "display", 4) = Bytes{2, 4, 0, 0};
        MutableRecord(s, "alarm", 1)[0] = 1;
        p.records = s.records;
        p.commands[164].handler = ByteRecordRead(164, "display");
        p.commands[162].handler = ByteRecordRead(162, "alarm");
    }
}

}  // namespace sim::multivar
