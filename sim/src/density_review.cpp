// What the density meter's review page and report read beside its settings:
// the message and final assembly number, the density's point 0 of the trims'
// tables 6, 7 and 9, and the defaults of the temperature compensation table.
// The selector tables (48 to 58, 65) and the compensation table (1, 11, 12,
// 13) are answered where they are written (the profile's selector tables and
// the line trim table store), so what a page writes is what the review reads.
#include "sim/density_profile.h"
#include "sim/information_records.h"

#include "record_rules.h"

#include <string>

namespace sim::density {

namespace density_review {

using namespace sim::rules;

// The trims' tables 6, 7 and 9 here only for point 0, the density (the
// trim commands keep point 1, the concentration, which the trim page writes):
// three floats a point in PointRecord.
constexpr std::uint8_t kTrimTables[] = {6, 7, 9};

bool IsTrimTable(std::uint8_t table) {
    for (const std::uint8_t t : kTrimTables)
        if (t == table) return true;
    return false;
}

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (const float v : values) PutFloat(b, b.size(), v);
    return b;
}

// A compensation table record as the 201 write keeps it: `length` bytes,
// the floats from `first` on, five bytes apart (a zero byte before each).
Bytes CompensationRecord(std::initializer_list<float> values, std::size_t first, std::size_t length) {
    Bytes b(length, 0);
    std::size_t at = first;
    for (const float v : values) {
        PutFloat(b, at, v);
        at += 5;
    }
    return b;
}

std::optional<CommandReply> ReadTable(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 4 || !GuardOk(request) || !IsTrimTable(request[2]) || request[3] != 0) return std::nullopt;
    if (request.size() < 5) return CommandReply{kTooFewDataBytes, {}};
    const std::uint8_t table = request[2];
    const auto values = Record(state, PointRecord(table, 0));
    // Table byte, point, block, one spare byte, then floats at 4, 9 and 14.
    Bytes reply{table, 0, 0, 0};
    for (std::size_t k = 0; k + 4 <= values.size(); k += 4) {
        if (k != 0) reply.push_back(0);
        PutFloat(reply, reply.size(), GetFloat(values, k));
    }
    return CommandReply{kOk, reply};
}

}  // namespace density_review

std::string PointRecord(std::uint8_t table, std::uint8_t point, std::uint8_t block) {
    std::string name = ConfigRecord(table) + "/" + std::to_string(point);
    if (table == 13) name += "/" + std::to_string(block);
    return name;
}

void AddReviewTables(DeviceProfile& p) {
    using namespace density_review;
    info::AddIdentityCommands(p, info::Identity{"DENSITY METER DT-4B", 0x004B21});
    // Eight temperatures and ten densities in the compensation table: 11 a
    // temperature point (sensor, standard), 12 the standard densities three
    // a chunk, 13 a temperature point's sensor densities three a chunk.
    p.records[ConfigRecord(1)] = {8, 10};
    p.records[PointRecord(6, 0)] = Floats({0.512f, 0.5f});
    p.records[PointRecord(7, 0)] = Floats({1.985f, 2.0f});
    p.records[PointRecord(9, 0)] = Floats({0.01f});
    for (std::uint8_t r = 0; r < 8; ++r) {
        p.records[PointRecord(11, r)] = CompensationRecord({10.0f * r + 0.5f, 10.0f * r}, 2, 11);
        for (std::uint8_t b = 0; b < 4; ++b) {
            const float k = 1000.0f + 100.0f * r + 3 * b;
            p.records[PointRecord(13, r, b)] =
                b < 3 ? CompensationRecord({k, k + 1, k + 2}, 1, 15) : CompensationRecord({k}, 1, 15);
        }
    }
    for (std::uint8_t b = 0; b < 4; ++b) {
        auto d = [b](int k) { return 0.8f + 0.15f * (3 * b + k); };
        p.records[PointRecord(12, b)] =
            b < 3 ? CompensationRecord({d(0), d(1), d(2)}, 2, 16) : CompensationRecord({d(0)}, 2, 16);
    }
    Overlay(p, 202, ReadTable);
}

}  // namespace sim::density
