/*
 * Carries out simulated instrument commands on named byte records in the device state, steered by
 * tables that say which request bytes land where. A handler finishes its checks before it touches
 * a record, so a refused request changes nothing and is answered by a response code without data.
 * Accepted table writes pass through ApplyCopies and answer with an echo. Byte 15 of the pv record
 * is shared state: WriteProtect sets it, and other handlers consult it through WriteProtected.
 * Overlay and Previous work on a profile instead and chain command handlers in front of each
 * other.
 */
#include "record_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

namespace sim::rules {

std::string ConfigRecordName(std::uint8_t subCommand) { return "config/" + std::to_string(subCommand); }

std::string BackupRecordName(std::string_view record) { return "backup/" + std::string(record); }

// A request shorter than two bytes fails here rather than being read past its end, so callers need
// no length check for the guard's sake.
bool GuardOk(std::span<const std::uint8_t> request) {
    const auto& prefix = korvane::GetImplementationSettings().guardPrefix;
    return request.size() >= 2 && request[0] == prefix[0] && request[1] == prefix[1];
}

// Any nonzero byte counts as protected. A pv record too short to reach byte 15 reads as 0 and so
// leaves the device writable.
bool WriteProtected(const DeviceState& state) { return ByteAt(Record(state, kPvRecord), kPvWriteProtectAt) != 0; }

// Does not check the request length: the caller must have made sure that it reaches
// CopiesEnd(copies). Copies run in list order, so where two overlap in a record the later one
// wins.
void ApplyCopies(DeviceState& state, const std::vector<Copy>& copies, std::span<const std::uint8_t> request) {
    for (const Copy& c : copies) {
        std::vector<std::uint8_t>& record = MutableRecord(state, c.record, c.at + c.length);
        std::copy_n(request.begin() + static_cast<std::ptrdiff_t>(c.from), c.length,
                    record.begin() + static_cast<std::ptrdiff_t>(c.at));
    }
}

// Smallest request that satisfies every copy. A copy from byte 3 with length 12 gives 15; an empty
// list gives 0, which any request meets.
std::size_t CopiesEnd(const std::vector<Copy>& copies) {
    std::size_t end = 0;
    for (const Copy& c : copies) end = std::max(end, c.from + c.length);
    return end;
}

CommandReply Echo(std::span<const std::uint8_t> request) { return CommandReply{kOk, Bytes(request.begin(), request.end())}; }

bool Contains(std::span<const std::uint8_t> codes, std::uint8_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void PutFloat(Bytes& record, std::size_t at, float value) {
    // The view of four bytes below needs them to exist, so a short record grows first, with zeros
    // in any gap.
    if (record.size() < at + 4) record.resize(at + 4, 0);
    hart::PutFloatBE(std::span(record).subspan(at).first<4>(), value);
}

float GetFloat(std::span<const std::uint8_t> record, std::size_t at) {
    // A float that is only partly there counts as absent: at 11 a record needs 15 bytes, and one
    // of 13 gives 0.
    if (record.size() < at + 4) return 0.0f;
    return hart::GetFloatBE(record.subspan(at).first<4>());
}

std::uint8_t ByteAt(std::span<const std::uint8_t> record, std::size_t at) {
    return at < record.size() ? record[at] : 0;
}

Bytes DampingBytes(const DeviceState& state) {
    const auto pv = Record(state, kPvRecord);
    // Bytes 11 to 14 are copied as they stand, without a trip through float, so the reply repeats
    // them bit for bit.
    return pv.size() >= 15 ? Bytes(pv.begin() + 11, pv.begin() + 15) : Bytes(4, 0);
}

CommandReply Read(const ReadRule& rule, const DeviceState& state) {
    const auto bytes = Record(state, rule.record);
    Bytes reply;
    if (rule.withLeadingZero) reply.push_back(0);
    reply.insert(reply.end(), bytes.begin(), bytes.end());
    return CommandReply{kOk, reply};
}

CommandReply Write(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request,
                   std::span<const std::uint8_t> units) {
    // The length check must come first, as the later checks index the request. It covers them only
    // if the rule's requestSize reaches past unitAt and the end of its copies.
    if (request.size() < rule.requestSize) return CommandReply{kTooFewDataBytes, {}};
    if (rule.guarded && !GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (rule.lockedByWriteProtect && WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule.unitAt && !Contains(units, request[*rule.unitAt])) return CommandReply{kInvalidUnitsCode, {}};
    if (rule.highestValue && request[0] > *rule.highestValue) return CommandReply{kInvalidSelection, {}};
    ApplyCopies(state, rule.copies, request);
    // Surplus request bytes are accepted but not echoed.
    return Echo(request.first(rule.requestSize));
}

std::optional<CommandReply> SpecialDamping(DeviceState& state, std::span<const std::uint8_t> request,
                                           const Backups& backups, bool switchesRevision) {
    if (request.size() < 4) return std::nullopt;
    const float value = hart::GetFloatBE(request.first<4>());
    // Infinity and NaN match no special value, so they are left to the ordinary damping handling.
    if (!std::isfinite(value)) return std::nullopt;
    const auto& s = korvane::GetImplementationSettings();
    // Compares integer parts only: if a special value were 900, then 900.0 and 900.9 would both
    // match and 901.0 would not.
    const auto is = [value](float special) { return std::trunc(value) == std::trunc(special); };
    if (is(s.restoreBackupDamping)) {
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        // Only the pv backup is looked for as the sign that a backup was made; the other records
        // are not checked one by one.
        if (Record(state, BackupRecordName(kPvRecord)).empty()) return CommandReply{kAccessRestricted, {}};
        for (const std::string& name : backups.records) {
            const auto backup = Record(state, BackupRecordName(name));
            // Without skipEmpty an empty backup is restored too and empties the live record.
            if (backups.skipEmpty && backup.empty()) continue;
            state.records[name] = Bytes(backup.begin(), backup.end());
        }
        // The reply carries the damping now in force, so a page shows it.
        return CommandReply{kOk, DampingBytes(state)};
    }
    for (const auto& [special, revision] : {std::pair{s.switchToHart7Damping, 7}, std::pair{s.switchToHart5Damping, 5}}) {
        if (!is(special)) continue;
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        // Only the requested revision is recorded here; the revision in the device identity stays
        // as it is.
        if (switchesRevision)
            MutableRecord(state, kRequestedRevisionRecord, 1)[0] = static_cast<std::uint8_t>(revision);
        return CommandReply{kOk, DampingBytes(state)};
    }
    return std::nullopt;
}

// Write protection is not consulted, because only the backup records change and the live ones are
// just read. A new backup replaces the previous one.
CommandReply Backup(DeviceState& state, std::span<const std::uint8_t> request, const Backups& backups) {
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    for (const std::string& name : backups.records) {
        const auto live = Record(state, name);
        if (backups.skipEmpty && live.empty()) continue;
        state.records[BackupRecordName(name)] = Bytes(live.begin(), live.end());
    }
    return Echo(request.first(2));
}

// Operands start at request byte 3, after the two guard bytes and the sub-command, so a write
// needs 3 + 12 = 15 bytes.
ConfigRule TemperatureCorrectionRule() { return ConfigRule{8, {{3, ConfigRecordName(8), 0, 12}}}; }

ConfigRule PressureDirectionRule() { return ConfigRule{192, {{3, ConfigRecordName(192), 0, 2}}, true, 1}; }

ConfigRule CommitRule() { return ConfigRule{kCommitSubCommand, {}}; }

// The first match wins if a sub-command is listed twice. The pointer refers into the vector and
// holds only while the vector is left unchanged.
const ConfigRule* FindConfigRule(const std::vector<ConfigRule>& rules, std::uint8_t subCommand) {
    for (const ConfigRule& r : rules)
        if (r.subCommand == subCommand) return &r;
    return nullptr;
}

CommandReply ConfigRead(const std::vector<ConfigRule>& rules, const DeviceState& state,
                        std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const std::uint8_t sub = request[2];
    if (FindConfigRule(rules, sub) == nullptr) return CommandReply{kInvalidSelection, {}};
    // The reply leads with the sub-command; a known sub-command whose record is empty is answered
    // with that byte alone.
    Bytes reply{sub};
    const auto record = Record(state, ConfigRecordName(sub));
    reply.insert(reply.end(), record.begin(), record.end());
    return CommandReply{kOk, reply};
}

CommandReply ConfigWrite(const std::vector<ConfigRule>& rules, DeviceState& state,
                         std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const ConfigRule* rule = FindConfigRule(rules, request[2]);
    // These three sub-commands have no copies by design, so an empty write list must not get them
    // refused as read-only. They still need a rule in the table.
    const bool dataless = rule != nullptr && (rule->subCommand == kTakeOverSubCommand ||
                                              rule->subCommand == kCommitSubCommand || rule->subCommand == kStoreSubCommand);
    if (rule == nullptr || (rule->writes.empty() && !dataless))
        return CommandReply{kInvalidSelection, {}};
    // For a rule without copies CopiesEnd is 0, so the three bytes checked above are enough.
    if (request.size() < CopiesEnd(rule->writes)) return CommandReply{kTooFewDataBytes, {}};
    if (rule->lockedByWriteProtect && WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    // Request byte 3 is the first operand; the size test keeps a request without operands from
    // being read past its end.
    if (rule->highestValue && request.size() > 3 && request[3] > *rule->highestValue)
        return CommandReply{kInvalidSelection, {}};
    if (dataless) {
        std::uint8_t& count =
            MutableRecord(state,
                          rule->subCommand == kCommitSubCommand  ? kCommitRecord
                          : rule->subCommand == kStoreSubCommand ? kStoreRecord
                                                                 : kTakeOverRecord,
                          1)[0];
        // The counter is one byte and wraps from 255 to 0.
        count = static_cast<std::uint8_t>(count + 1);
    }
    ApplyCopies(state, rule->writes, request);
    return Echo(request);   // the reply repeats the whole request
}

CommandReply SubCodeWriteCommand(const std::vector<SubCodeWrite>& writes, DeviceState& s,
                                 std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const auto it = std::find_if(writes.begin(), writes.end(),
                                 [&](const SubCodeWrite& w) { return w.subCode == request[2]; });
    if (it == writes.end()) return CommandReply{kInvalidSelection, {}};
    // The required length depends on the sub-code, so it can be checked only once the entry is
    // found. Byte 3 is read further down, so an entry with needsMark or highestCode must ask for
    // at least 4 bytes.
    if (request.size() < it->requestSize) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    if (it->needsMark && request[3] != korvane::GetImplementationSettings().channelBlockMark)
        return CommandReply{kInvalidSelection, {}};
    if (it->highestCode && request[3] > *it->highestCode) return CommandReply{kInvalidSelection, {}};
    ApplyCopies(s, it->copies, request);
    return Echo(request.first(it->requestSize));
}

// Does not consult WriteProtected, since otherwise protection once switched on could not be
// switched off again.
CommandReply WriteProtect(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] > 1) return CommandReply{kInvalidSelection, {}};
    // Asking for the full 17 bytes makes sure that byte 15 exists even if the pv record was
    // missing or short.
    MutableRecord(state, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = request[0];
    return Echo(request.first(1));
}

CommandHandler Previous(const DeviceProfile& p, std::uint8_t command) {
    const auto it = p.commands.find(command);
    if (it != p.commands.end() && it->second.handler) return it->second.handler;
    if (it != p.commands.end()) {
        // The fixed answer is copied into the handler because Overlay goes on to replace the entry
        // it came from.
        const Bytes fixed = it->second.data;
        return [fixed](DeviceState&, std::span<const std::uint8_t>) { return CommandReply{kOk, fixed}; };
    }
    return [](DeviceState&, std::span<const std::uint8_t>) { return CommandReply{64, {}}; };   // not implemented
}

void Overlay(DeviceProfile& p, std::uint8_t command, Layer layer) {
    // The old handler must be fetched before the entry is overwritten, or it would be lost.
    // Overlaying a command twice stacks the layers, and the one added last is asked first.
    CommandHandler previous = Previous(p, command);
    p.commands[command] = CommandEntry{{}, [layer = std::move(layer), previous](DeviceState& s,
                                                                               std::span<const std::uint8_t> r) {
        if (auto reply = layer(s, r)) return *reply;
        return previous(s, r);
    }};
}

}  // namespace sim::rules
