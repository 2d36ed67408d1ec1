// What the level meters' review page (ReviewPage10) reads of the B713 beside
// its settings: the message and final assembly number, and the counts of
// the compensation (table 1) and linearisation (table 2) tables, each kept
// in "config/<n>" as the bytes after the table byte.
#include "sim/b713_profile.h"
#include "sim/information_records.h"

#include "record_rules.h"

namespace sim::b713 {

namespace b713_review {

using namespace sim::rules;

constexpr std::uint8_t kCountTables[] = {1, 2};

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
    info::AddIdentityCommands(p, info::Identity{"B713 LEVEL", 0x000713});
    // No compensation table; a five-point linearisation.
    p.records[ConfigRecordName(1)] = {0, 0};
    p.records[ConfigRecordName(2)] = {5};
    Overlay(p, 202, b713_review::ReadCounts);
}

}  // namespace sim::b713
