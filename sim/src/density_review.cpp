// What the density meter's review page and report read beside its settings:
// the message and final assembly number, and the calibration tables of
// command 202 that its trim pages fill.  Kept apart from the settings so
// that what the sensor page writes (tables 48 to 58) and what the review
// reads stay one store: a table without points lives in "config/<n>" (the
// bytes after the table byte, as the settings' own tables), a table with
// points in "config/<n>/<i>" (or "config/13/<row>/<block>"), three floats.
#include "sim/density_profile.h"
#include "sim/information_records.h"

#include "record_rules.h"

#include <string>

namespace sim::density {

namespace density_review {

using namespace sim::rules;

// Tables with points: the table, how many points (rows), how many blocks
// each row has (1: no block byte).
struct PointTable {
    std::uint8_t table;
    std::uint8_t points;
    std::uint8_t blocks;
};
// Tables 6, 7 and 9 (the trims) here only for point 0, the density: the
// trim commands keep point 1, the concentration, which the trim page writes.
constexpr PointTable kPointTables[] = {
    {6, 1, 1}, {7, 1, 1}, {9, 1, 1}, {11, 8, 1}, {12, 4, 1}, {13, 8, 4},
};
constexpr std::uint8_t kTrimTables[] = {6, 7, 9};
// Tables without points (the review's counts and the sensor page's
// characters '0' to ':'), answered when the settings do not answer them.
constexpr std::uint8_t kPlainTables[] = {1, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 65};

const PointTable* FindPointTable(std::uint8_t table) {
    for (const PointTable& t : kPointTables)
        if (t.table == table) return &t;
    return nullptr;
}

bool IsPlain(std::uint8_t table) {
    for (const std::uint8_t t : kPlainTables)
        if (t == table) return true;
    return false;
}

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (const float v : values) PutFloat(b, b.size(), v);
    return b;
}

std::optional<CommandReply> ReadTable(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 3 || !GuardOk(request)) return std::nullopt;
    const std::uint8_t table = request[2];
    if (IsPlain(table)) {
        const auto record = Record(state, ConfigRecord(table));
        if (record.empty()) return std::nullopt;
        Bytes reply{table};
        reply.insert(reply.end(), record.begin(), record.end());
        return CommandReply{kOk, reply};
    }
    const PointTable* t = FindPointTable(table);
    if (t == nullptr) return std::nullopt;
    if (request.size() < 5) return CommandReply{kTooFewDataBytes, {}};
    for (const std::uint8_t trim : kTrimTables)
        if (table == trim && request[3] != 0) return std::nullopt;
    const std::uint8_t point = request[3], block = request[4];
    if (point >= t->points || (t->blocks > 1 && block >= t->blocks)) return CommandReply{kInvalidSelection, {}};
    const auto values = Record(state, PointRecord(table, point, t->blocks > 1 ? block : 0));
    // Table byte, point, block, one spare byte, then floats at 4, 9 and 14.
    Bytes reply{table, point, t->blocks > 1 ? block : std::uint8_t{0}, 0};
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
    // Eight temperatures and ten densities in the compensation table, the
    // instrument's own revisions and the sensor page's filter settings.
    p.records[ConfigRecord(1)] = {8, 10};
    p.records[ConfigRecord(48)] = Bytes{0, 0, 0};
    PutFloat(p.records[ConfigRecord(48)], 3, 500.0f);
    p.records[ConfigRecord(48)].push_back(0);
    PutFloat(p.records[ConfigRecord(48)], 8, 2500.0f);
    p.records[ConfigRecord(49)] = Bytes{0, 0, 0};
    PutFloat(p.records[ConfigRecord(49)], 3, 5.0f);
    p.records[ConfigRecord(50)] = {3};
    p.records[ConfigRecord(51)] = {5};
    p.records[ConfigRecord(52)] = {8};
    p.records[ConfigRecord(57)] = Bytes{0, 0, 0};
    PutFloat(p.records[ConfigRecord(57)], 3, 2.65f);
    p.records[ConfigRecord(65)] = {1};
    p.records[PointRecord(6, 0)] = Floats({0.512f, 0.5f});
    p.records[PointRecord(7, 0)] = Floats({1.985f, 2.0f});
    p.records[PointRecord(9, 0)] = Floats({0.01f});
    for (std::uint8_t r = 0; r < 8; ++r) {
        p.records[PointRecord(11, r)] = Floats({10.0f * r + 0.5f, 10.0f * r});
        for (std::uint8_t b = 0; b < 4; ++b) {
            Bytes cells;
            for (std::uint8_t k = 0; k < 3 && 3 * b + k < 10; ++k) PutFloat(cells, cells.size(), 1000.0f + 100.0f * r + 3 * b + k);
            p.records[PointRecord(13, r, b)] = cells;
        }
    }
    for (std::uint8_t b = 0; b < 4; ++b) {
        Bytes points;
        for (std::uint8_t k = 0; k < 3 && 3 * b + k < 10; ++k) PutFloat(points, points.size(), 0.8f + 0.15f * (3 * b + k));
        p.records[PointRecord(12, b)] = points;
    }
    Overlay(p, 202, ReadTable);
}

}  // namespace sim::density
