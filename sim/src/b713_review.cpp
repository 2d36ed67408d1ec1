// What the level meters' review page (ReviewPage10) reads of the B713 beside
// its settings: the message and final assembly number, and the counts of
// the compensation (table 1) and linearisation (table 2) tables, each kept
// in "config/<n>" as the bytes after the table byte; for its report the
// linearisation points (table 4, 15 points) and the compensation table (11:
// 7 temperature points, 12 and 13: one group of three columns), kept and
// written as the line trim table keeps them.
#include "sim/b713_profile.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"

#include "record_rules.h"

namespace sim::b713 {

namespace b713_review {

using namespace sim::rules;

constexpr std::uint8_t kCountTables[] = {1, 2};
constexpr std::size_t kLinePoints = 15;
constexpr std::size_t kCompTemperaturePoints = 7;

std::optional<CommandReply> ReadCounts(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 3 || !GuardOk(request)) return std::nullopt;
    const std::uint8_t table = request[2];
    for (const std::uint8_t t : kCountTables)
        if (t == table) {
            Bytes reply{table};
            const auto record = Record(state, ConfigRecordName(table));
            reply.insert(reply.end(), record.begin(), record.end());
            return CommandReply{kOk, reply};
        }
    return std::nullopt;
}

}  // namespace b713_review

void AddReviewCommands(DeviceProfile& p) {
    using namespace sim::rules;
    using b713_review::kCompTemperaturePoints;
    using b713_review::kLinePoints;
    info::AddIdentityCommands(p, info::Identity{"B713 LEVEL", 0x000713});
    // No compensation table; a five-point linearisation.
    p.records[ConfigRecordName(1)] = {0, 0};
    p.records[ConfigRecordName(2)] = {5};
    Overlay(p, 202, b713_review::ReadCounts);
    static constexpr std::uint8_t kLineSubs[] = {linetrim::kPointSub, linetrim::kTableDoneSub};
    static constexpr std::uint8_t kTemperatureSubs[] = {linetrim::kCompTemperatureSub};
    static constexpr std::uint8_t kGroupSubs[] = {linetrim::kCompStandardPressureSub};
    static constexpr std::uint8_t kCellSubs[] = {linetrim::kCompSensorPressureSub};
    linetrim::AddTableCommands(p, kLineSubs, kLinePoints);
    linetrim::AddTableCommands(p, kTemperatureSubs, kCompTemperaturePoints);
    linetrim::AddTableCommands(p, kGroupSubs, 1);
    linetrim::AddTableCommands(p, kCellSubs, kCompTemperaturePoints, 1);
}

}  // namespace sim::b713
