#include "sim/linetrim_table.h"

#include "record_rules.h"

#include <algorithm>
#include <optional>

namespace sim::linetrim {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kKilopascal = 12;
constexpr float kPointConstant = 136.0f;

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
};

constexpr int kIndexHere = -1;

const std::vector<Entry>& Table() {
    static const std::vector<Entry> table{
        {kPointCountSub, 0, 3, 1},
        {kPointSub, kLineTrimPoints, 4, 16, {kPointSub, kIndexHere}},
        {kTwoPointSub, kTwoPoints, 6, 9, {kTwoPointSub, kIndexHere, 0, kIndexHere}},
        {kTableDoneSub, 0, 3, 0, {}, true},
        {kUserTrimCountSub, 0, 3, 1},
        {kUserTrimPointSub, kUserTrimPoints, 4, 16, {kUserTrimPointSub, kIndexHere}},
        {kUserTrimDoneSub, 0, 3, 0, {}, true, kUserTrimDoneRecord},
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
        reply.resize(1 + e.length, 0);
        return CommandReply{kOk, reply};
    }
    if (r.size() < 4) return CommandReply{kTooFewDataBytes, {}};
    const std::size_t index = r[3];
    if (index >= e.points) return CommandReply{kInvalidSelection, {}};
    Bytes reply;
    for (const int h : e.head) reply.push_back(h == kIndexHere ? static_cast<std::uint8_t>(index) : static_cast<std::uint8_t>(h));
    const auto record = Record(s, PointRecord(e.sub, index));
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(e.head.size() + e.length, 0);
    return CommandReply{kOk, reply};
}

std::optional<CommandReply> Write(const Entry& e, DeviceState& s, std::span<const std::uint8_t> r) {
    if (r.size() < std::max<std::size_t>(4, e.from + e.length)) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    if (e.counted) {
        std::uint8_t& count = MutableRecord(s, e.countRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
        return Echo(r);
    }
    std::string name = ConfigRecordName(e.sub);
    if (e.points != 0) {
        const std::size_t index = r[3];
        if (index >= e.points) return CommandReply{kInvalidSelection, {}};
        name = PointRecord(e.sub, index);
    }
    Bytes& record = MutableRecord(s, name, e.length);
    std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(e.from), e.length, record.begin());
    return Echo(r);   // the reply repeats the whole request
}

}  // namespace

std::string PointRecord(std::uint8_t sub, std::size_t index) {
    return ConfigRecordName(sub) + "/" + std::to_string(index);
}

LineTrim ReadLineTrim(const DeviceState& state) {
    LineTrim t;
    const auto flags = Record(state, ConfigRecordName(0));
    t.control = ByteAt(flags, 0);
    t.direction = ByteAt(flags, 1);
    t.count = ByteAt(Record(state, ConfigRecordName(kPointCountSub)), 0);
    // Every point up to the last one stored (a point never written reads as zeros).
    std::size_t stored = 0;
    for (std::size_t i = 0; i < kLineTrimPoints; ++i)
        if (!Record(state, PointRecord(kPointSub, i)).empty()) stored = i + 1;
    for (std::size_t i = 0; i < stored; ++i) {
        const auto record = Record(state, PointRecord(kPointSub, i));
        t.points.push_back(Point{GetFloat(record, 2), GetFloat(record, 7)});
    }
    return t;
}

void WriteLineTrim(DeviceState& state, const LineTrim& t) {
    Bytes& flags = MutableRecord(state, ConfigRecordName(0), 2);
    flags[0] = t.control;
    flags[1] = t.direction;
    MutableRecord(state, ConfigRecordName(kPointCountSub), 1)[0] = t.count;
    for (std::size_t i = 0; i < t.points.size() && i < kLineTrimPoints; ++i) {
        Bytes& record = MutableRecord(state, PointRecord(kPointSub, i), 16);
        record[0] = 0;
        record[1] = kKilopascal;
        PutFloat(record, 2, t.points[i].collected);
        record[6] = kKilopascal;
        PutFloat(record, 7, t.points[i].calibration);
        record[11] = kKilopascal;
        PutFloat(record, 12, kPointConstant);
    }
}

Point ReadUserTrimPoint(const DeviceState& state, std::size_t index) {
    const auto record = Record(state, PointRecord(kUserTrimPointSub, index));
    return Point{GetFloat(record, 2), GetFloat(record, 7)};
}

void WriteUserTrimPoint(DeviceState& state, std::size_t index, const Point& point) {
    Bytes& record = MutableRecord(state, PointRecord(kUserTrimPointSub, index), 16);
    record[1] = kKilopascal;
    PutFloat(record, 2, point.collected);
    record[6] = kKilopascal;
    PutFloat(record, 7, point.calibration);
    record[11] = kKilopascal;
}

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

void AddTableCommands(DeviceProfile& profile, std::span<const std::uint8_t> subs) {
    const std::vector<std::uint8_t> mine(subs.begin(), subs.end());
    auto answers = [mine](std::span<const std::uint8_t> r) -> const Entry* {
        if (r.size() < 3 || !GuardOk(r) || !Contains(mine, r[2])) return nullptr;
        return Find(r[2]);
    };
    Overlay(profile, 202, [answers](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        const Entry* e = answers(r);
        return e == nullptr ? std::nullopt : Read(*e, s, r);
    });
    Overlay(profile, 201, [answers](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        const Entry* e = answers(r);
        return e == nullptr ? std::nullopt : Write(*e, s, r);
    });
}

void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    static constexpr std::uint8_t kLineTrimSubs[] = {kPointCountSub, kPointSub, kTableDoneSub};
    static constexpr std::uint8_t kTwoPointSubs[] = {kTwoPointSub};
    static constexpr std::uint8_t kVortexUserTrimSubs[] = {kUserTrimCountSub, kUserTrimPointSub, kUserTrimDoneSub};
    for (DeviceProfile& p : profiles) {
        if (p.name == "b711" || p.name.rfind("b711r", 0) == 0 || p.name == "density") AddTableCommands(p, kLineTrimSubs);
        else if (p.name == "temp") AddTableCommands(p, kTwoPointSubs);
        else if (p.name == "vortex") AddTableCommands(p, kVortexUserTrimSubs);
    }
}

}  // namespace sim::linetrim
