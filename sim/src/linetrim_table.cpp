/*
 * Answers the table sub-codes of command 201 (write) and command 202 (read) and keeps their bytes
 * in named records of the device state. AddTableCommands lays both handlers over a profile; each
 * request is matched to an Entry, which tells Read and Write how long the data is, where it starts
 * and whether it is indexed. The typed accessors work on the same records by the same names, so a
 * value set through them is what a host reads back, and the other way round. Their byte offsets
 * therefore have to agree with the lengths in Table().
 */
#include "sim/linetrim_table.h"

#include "record_rules.h"
#include "sim/multivar_profile.h"

#include <algorithm>
#include <optional>

namespace sim::linetrim {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kKilopascal = 12;
constexpr float kPointConstant = 136.0f;
// Request bytes 3..14 of a sensor trim point, 3..9 of a single value; the
// values sit at record bytes 3 and 8.
constexpr std::size_t kSensorPointLength = 12;
constexpr std::size_t kSensorValueLength = 7;
// Four-byte floats at 3..6 and 8..11 make up the 12 bytes of a point; a single value ends at byte
// 6, hence its length of 7.
constexpr std::size_t kSensorFirstAt = 3;
constexpr std::size_t kSensorSecondAt = 8;

// One entry of the table.  `points` 0: a plain record of `length` bytes
// taken from request byte 3; otherwise an indexed record per point (the
// index at request byte 3) of `length` bytes taken from request byte
// `from`, read back after `head` (the sub-code, the index where -1 stands).
struct Entry {
    std::uint8_t sub;
    std::size_t points = 0;
    std::size_t from = 3;
    std::size_t length = 0;
    std::vector<int> head{};
    bool counted = false;   // no operands: the write is only counted
    std::string_view countRecord = kTableDoneRecord;
    std::size_t secondPoints = 0;   // a second index at request byte 4 (a chunk of a point)
};

// Both markers are negative, so that they cannot be mistaken for a literal head byte, which lies
// in 0..255.
constexpr int kIndexHere = -1;
constexpr int kSecondIndexHere = -2;

// Built once on the first call and never changed, so the pointers Find returns stay valid. For an
// indexed entry `from` + `length` is the shortest write: a line trim point needs 4 + 16 = 20
// request bytes, a two-point one 6 + 9 = 15, its bytes 4 and 5 being skipped.
const std::vector<Entry>& Table() {
    static const std::vector<Entry> table{
        {kPointCountSub, 0, 3, 1},
        {kPointSub, kLineTrimPoints, 4, 16, {kPointSub, kIndexHere}},
        {kTwoPointSub, kTwoPoints, 6, 9, {kTwoPointSub, kIndexHere, 0, kIndexHere}},
        {kTableDoneSub, 0, 3, 0, {}, true},
        {kUserTrimCountSub, 0, 3, 1},
        {kUserTrimPointSub, kUserTrimPoints, 4, 16, {kUserTrimPointSub, kIndexHere}},
        {kUserTrimDoneSub, 0, 3, 0, {}, true, kUserTrimDoneRecord},
        {kCompPointCountSub, 0, 3, 2},
        {kCompTemperatureSub, kCompTemperaturePoints, 4, 11, {kCompTemperatureSub, kIndexHere}},
        {kCompStandardPressureSub, kCompPressureChunks, 4, 16, {kCompStandardPressureSub, kIndexHere}},
        {kCompSensorPressureSub, kCompTemperaturePoints, 5, 15,
         {kCompSensorPressureSub, kIndexHere, kSecondIndexHere}, false, kTableDoneRecord, kCompPressureChunks},
        {kInputKindSub, 0, 3, 1},
        {kPressureZeroSub, 0, 3, kSensorPointLength},
        {kPressureFullSub, 0, 3, kSensorPointLength},
        {kTemperatureLowSub, 0, 3, kSensorPointLength},
        {kTemperatureHighSub, 0, 3, kSensorPointLength},
        {kCutOffSub, 0, 3, kSensorValueLength},
        {kAtmosphereSub, 0, 3, kSensorValueLength},
        // The H7E2C's output linearisation points.
        {24, 0, 3, kSensorPointLength}, {25, 0, 3, kSensorPointLength},
        // The density meter's sensor configuration records.
        {'0', 0, 3, kDensityRecordLength}, {'1', 0, 3, kDensityRecordLength}, {'2', 0, 3, kDensityRecordLength},
        {'3', 0, 3, kDensityRecordLength}, {'4', 0, 3, kDensityRecordLength}, {'5', 0, 3, kDensityRecordLength},
        {'6', 0, 3, kDensityRecordLength}, {'7', 0, 3, kDensityRecordLength}, {'9', 0, 3, kDensityRecordLength},
        {'A', 0, 3, kDensityRecordLength},
    };
    return table;
}

const Entry* Find(std::uint8_t sub) {
    for (const Entry& e : Table())
        if (e.sub == sub) return &e;
    return nullptr;
}

std::optional<CommandReply> Read(const Entry& e, const DeviceState& s, std::span<const std::uint8_t> r) {
    if (e.counted) return CommandReply{kInvalidSelection, {}};
    if (e.points == 0) {
        Bytes reply{e.sub};
        const auto record = Record(s, ConfigRecordName(e.sub));
        reply.insert(reply.end(), record.begin(), record.end());
        // A record never written is empty, so this pads the reply with zeros to its fixed length.
        reply.resize(1 + e.length, 0);
        return CommandReply{kOk, reply};
    }
    if (r.size() < (e.secondPoints != 0 ? 5u : 4u)) return CommandReply{kTooFewDataBytes, {}};
    const std::size_t index = r[3];
    const std::size_t second = e.secondPoints != 0 ? r[4] : 0;
    if (index >= e.points || (e.secondPoints != 0 && second >= e.secondPoints)) return CommandReply{kInvalidSelection, {}};
    Bytes reply;
    // For example point 2, chunk 1 of the sensor pressure gives the head sub-code, 2, 1, followed
    // by 15 data bytes.
    for (const int h : e.head)
        reply.push_back(h == kIndexHere ? static_cast<std::uint8_t>(index)
                        : h == kSecondIndexHere ? static_cast<std::uint8_t>(second)
                                                : static_cast<std::uint8_t>(h));
    const auto record = Record(s, e.secondPoints != 0 ? PointRecord(e.sub, index, second) : PointRecord(e.sub, index));
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(e.head.size() + e.length, 0);
    return CommandReply{kOk, reply};
}

// Length is checked before write protection and that before the index, so a short request gets
// kTooFewDataBytes even on a protected device. Nothing is stored until the checks that apply have
// passed.
std::optional<CommandReply> Write(const Entry& e, DeviceState& s, std::span<const std::uint8_t> r) {
    // The minimum of 4 matters for counted entries, where 3 + 0 would let a request through with
    // nothing after the sub-code. For indexed ones the sum also covers the reads of r[3] and r[4]
    // below, as a chunked entry starts its data at byte 5.
    if (r.size() < std::max<std::size_t>(4, e.from + e.length)) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    if (e.counted) {
        // One byte, so the count goes from 255 back to 0.
        std::uint8_t& count = MutableRecord(s, e.countRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
        return Echo(r);
    }
    std::string name = ConfigRecordName(e.sub);
    if (e.points != 0) {
        const std::size_t index = r[3];
        // Refused before MutableRecord is reached, so a bad index leaves no stray record behind.
        if (index >= e.points) return CommandReply{kInvalidSelection, {}};
        name = PointRecord(e.sub, index);
        if (e.secondPoints != 0) {
            if (r[4] >= e.secondPoints) return CommandReply{kInvalidSelection, {}};
            name = PointRecord(e.sub, index, r[4]);
        }
    }
    Bytes& record = MutableRecord(s, name, e.length);
    std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(e.from), e.length, record.begin());
    return Echo(r);   // the reply repeats the whole request
}

}  // namespace

// The name is shared by the commands and the accessors: index 3 adds "/3" to the sub-code's record
// name, and chunk 1 of that point makes it "/3/1".
std::string PointRecord(std::uint8_t sub, std::size_t index) {
    return ConfigRecordName(sub) + "/" + std::to_string(index);
}

std::string PointRecord(std::uint8_t sub, std::size_t index, std::size_t second) {
    return PointRecord(sub, index) + "/" + std::to_string(second);
}

namespace {

// Where a table keeps its count and points, and the fourth value of a point.
struct TableForm {
    std::uint8_t countSub;
    std::uint8_t pointSub;
    std::size_t points;
    float constant;
};
constexpr TableForm kLineTrimForm{kPointCountSub, kPointSub, kLineTrimPoints, kPointConstant};
constexpr TableForm kUserTrimForm{kUserTrimCountSub, kUserTrimPointSub, kUserTrimPoints, 0.0f};
// Same sub-codes as the user trim, so both work on the same records; only the number of points
// differs.
constexpr TableForm kFlowLineTrimForm{kUserTrimCountSub, kUserTrimPointSub, kFlowLineTrimPoints, 0.0f};

// The count is returned as stored and is not compared with the number of points, so a caller must
// not assume that they agree.
LineTrim ReadTable(const DeviceState& state, const TableForm& form) {
    LineTrim t;
    // Control and direction live in configuration record 0, which all three forms share: writing
    // one table also sets them for the others.
    const auto flags = Record(state, ConfigRecordName(0));
    t.control = ByteAt(flags, 0);
    t.direction = ByteAt(flags, 1);
    t.count = ByteAt(Record(state, ConfigRecordName(form.countSub)), 0);
    // Every point up to the last one stored (a point never written reads as zeros).
    std::size_t stored = 0;
    // Takes the last stored index, not the number stored: with points 0 and 4 present the result
    // has five, of which 1 to 3 are zeros.
    for (std::size_t i = 0; i < form.points; ++i)
        if (!Record(state, PointRecord(form.pointSub, i)).empty()) stored = i + 1;
    for (std::size_t i = 0; i < stored; ++i) {
        const auto record = Record(state, PointRecord(form.pointSub, i));
        t.points.push_back(Point{GetFloat(record, 2), GetFloat(record, 7)});
    }
    return t;
}

// Points past the form's limit are dropped, while stored points past the end of t.points are left
// alone, so ReadTable still returns those after a shorter table has been written.
void WriteTable(DeviceState& state, const LineTrim& t, const TableForm& form) {
    Bytes& flags = MutableRecord(state, ConfigRecordName(0), 2);
    flags[0] = t.control;
    flags[1] = t.direction;
    MutableRecord(state, ConfigRecordName(form.countSub), 1)[0] = t.count;
    for (std::size_t i = 0; i < t.points.size() && i < form.points; ++i) {
        // Each value follows its unit byte: unit 1 with float 2..5, unit 6 with 7..10, unit 11
        // with 12..15, which fills the 16 bytes.
        Bytes& record = MutableRecord(state, PointRecord(form.pointSub, i), 16);
        record[0] = 0;
        record[1] = kKilopascal;
        PutFloat(record, 2, t.points[i].collected);
        record[6] = kKilopascal;
        PutFloat(record, 7, t.points[i].calibration);
        record[11] = kKilopascal;
        PutFloat(record, 12, form.constant);
    }
}

}  // namespace

LineTrim ReadLineTrim(const DeviceState& state) { return ReadTable(state, kLineTrimForm); }
void WriteLineTrim(DeviceState& state, const LineTrim& t) { WriteTable(state, t, kLineTrimForm); }
LineTrim ReadUserTrim(const DeviceState& state) { return ReadTable(state, kUserTrimForm); }
void WriteUserTrim(DeviceState& state, const LineTrim& t) { WriteTable(state, t, kUserTrimForm); }
LineTrim ReadFlowLineTrim(const DeviceState& state) { return ReadTable(state, kFlowLineTrimForm); }
void WriteFlowLineTrim(DeviceState& state, const LineTrim& t) { WriteTable(state, t, kFlowLineTrimForm); }

Point ReadUserTrimPoint(const DeviceState& state, std::size_t index) {
    const auto record = Record(state, PointRecord(kUserTrimPointSub, index));
    return Point{GetFloat(record, 2), GetFloat(record, 7)};
}

// Leaves the flags, the count and record bytes 0 and 12..15 as they are, unlike WriteTable. The
// index is not checked here, so the caller has to keep it below the table's limit.
void WriteUserTrimPoint(DeviceState& state, std::size_t index, const Point& point) {
    Bytes& record = MutableRecord(state, PointRecord(kUserTrimPointSub, index), 16);
    record[1] = kKilopascal;
    PutFloat(record, 2, point.collected);
    record[6] = kKilopascal;
    PutFloat(record, 7, point.calibration);
    record[11] = kKilopascal;
}

// These 9 bytes have a layout of their own, with no unit byte in front: float 0..3, byte 4, float
// 5..8. Record byte 0 is request byte 6 of command 201.
Point ReadTwoPoint(const DeviceState& state, std::size_t index) {
    const auto record = Record(state, PointRecord(kTwoPointSub, index));
    return Point{GetFloat(record, 0), GetFloat(record, 5)};
}

void WriteTwoPoint(DeviceState& state, std::size_t index, const Point& point) {
    Bytes& record = MutableRecord(state, PointRecord(kTwoPointSub, index), 9);
    PutFloat(record, 0, point.collected);
    record[4] = 0;
    PutFloat(record, 5, point.calibration);
}

Point ReadSensorTrimPoint(const DeviceState& state, std::uint8_t sub) {
    const auto record = Record(state, ConfigRecordName(sub));
    return Point{GetFloat(record, kSensorFirstAt), GetFloat(record, kSensorSecondAt)};
}

// Bytes 0..2 and 7 keep what they held, so whatever a host sent there survives a new pair of
// values.
void WriteSensorTrimPoint(DeviceState& state, std::uint8_t sub, const Point& point) {
    Bytes& record = MutableRecord(state, ConfigRecordName(sub), kSensorPointLength);
    PutFloat(record, kSensorFirstAt, point.collected);
    PutFloat(record, kSensorSecondAt, point.calibration);
}

float ReadSensorValue(const DeviceState& state, std::uint8_t sub) {
    return GetFloat(Record(state, ConfigRecordName(sub)), kSensorFirstAt);
}

void WriteSensorValue(DeviceState& state, std::uint8_t sub, float value) {
    PutFloat(MutableRecord(state, ConfigRecordName(sub), kSensorValueLength), kSensorFirstAt, value);
}

// Handles only the sub-codes in `subs` and returns nothing for others, so one profile can take
// several calls with different limits. A `points` or `chunks` of 0 keeps the limit in Table().
void AddTableCommands(DeviceProfile& profile, std::span<const std::uint8_t> subs, std::size_t points,
                      std::size_t chunks) {
    // Copied because the handlers outlive the caller's span.
    const std::vector<std::uint8_t> mine(subs.begin(), subs.end());
    auto answers = [mine, points, chunks](std::span<const std::uint8_t> r) -> std::optional<Entry> {
        if (r.size() < 3 || !GuardOk(r) || !Contains(mine, r[2])) return std::nullopt;
        const Entry* e = Find(r[2]);
        if (e == nullptr) return std::nullopt;
        // A copy, so that changing the limits below affects this profile alone and not the shared
        // table.
        Entry entry = *e;
        // A chunked entry keeps its chunks; its points are the first index.
        if (points != 0 && entry.points != 0) entry.points = points;
        if (chunks != 0 && entry.secondPoints != 0) entry.secondPoints = chunks;
        return entry;
    };
    Overlay(profile, 202, [answers](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        const std::optional<Entry> e = answers(r);
        return e ? Read(*e, s, r) : std::nullopt;
    });
    Overlay(profile, 201, [answers](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        const std::optional<Entry> e = answers(r);
        return e ? Write(*e, s, r) : std::nullopt;
    });
}

void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    static constexpr std::uint8_t kLineTrimSubs[] = {kPointCountSub,     kPointSub,         kTableDoneSub,
                                                     kUserTrimCountSub, kUserTrimPointSub, kUserTrimDoneSub};
    static constexpr std::uint8_t kTwoPointSubs[] = {kTwoPointSub};
    static constexpr std::uint8_t kVortexUserTrimSubs[] = {kUserTrimCountSub, kUserTrimPointSub, kUserTrimDoneSub};
    static constexpr std::uint8_t kSensorTrimSubs[] = {kPressureZeroSub,    kPressureFullSub, kTemperatureLowSub,
                                                       kTemperatureHighSub, kCutOffSub,       kAtmosphereSub};
    // The B711 keeps a temperature compensation table as well, of up to 11
    // temperature points (its review report reads it back).
    static constexpr std::uint8_t kB711CountSubs[] = {kCompPointCountSub};
    static constexpr std::uint8_t kB711PointSubs[] = {kCompTemperatureSub, kCompStandardPressureSub,
                                                      kCompSensorPressureSub};
    for (DeviceProfile& p : profiles) {
        if (p.name == "b711" || p.name.rfind("b711r", 0) == 0) {
            AddTableCommands(p, kLineTrimSubs);
            AddTableCommands(p, kB711CountSubs);
            AddTableCommands(p, kB711PointSubs, kB711CompTemperaturePoints);
        } else if (p.name == "density") {
            AddTableCommands(p, kLineTrimSubs);
            // The clone page's tables: the temperature compensation and the
            // temperature meter's two-point linearisation.
            static constexpr std::uint8_t kCountSubs[] = {kCompPointCountSub};
            static constexpr std::uint8_t kTemperatureSubs[] = {kCompTemperatureSub};
            static constexpr std::uint8_t kChunkSubs[] = {kCompStandardPressureSub};
            static constexpr std::uint8_t kMatrixSubs[] = {kCompSensorPressureSub};
            AddTableCommands(p, kCountSubs);
            AddTableCommands(p, kTemperatureSubs, kDensityCompTemperaturePoints);
            // The sub-code's single index is the chunk, so the chunk limit goes in as `points`;
            // the matrix below has both indexes and takes both limits.
            AddTableCommands(p, kChunkSubs, kDensityCompChunks);
            AddTableCommands(p, kMatrixSubs, kDensityCompTemperaturePoints, kDensityCompChunks);
            AddTableCommands(p, kTwoPointSubs);
        } else if (p.name == "temp") AddTableCommands(p, kTwoPointSubs);
        else if (p.name == "vortex") AddTableCommands(p, kVortexUserTrimSubs);
        else if (p.name == multivar::kProfileName || p.name == multivar::kDrynessName) {
            AddTableCommands(p, kSensorTrimSubs);
            // The writers need a DeviceState, so the profile's records are borrowed in a scratch
            // one, filled and put back; records not named here come through unchanged.
            DeviceState s;
            s.records = p.records;
            WriteSensorTrimPoint(s, kPressureZeroSub, {1.25f, 0.0f});
            WriteSensorTrimPoint(s, kPressureFullSub, {48.5f, 1000.0f});
            WriteSensorTrimPoint(s, kTemperatureLowSub, {100.02f, 100.0f});
            WriteSensorTrimPoint(s, kTemperatureHighSub, {175.86f, 175.84f});
            WriteSensorValue(s, kCutOffSub, 0.5f);
            WriteSensorValue(s, kAtmosphereSub, 101.325f);
            p.records = s.records;
        }
    }
}

}  // namespace sim::linetrim
