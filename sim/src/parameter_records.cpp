/*
 * Serves a family of fixed-size parameter records, read with command 204 and written with command
 * 203. A request names a selector and, for tables, a row; both are checked against the profile's
 * selector list and turned into a record name in the device state. Writes store the request as it
 * came, and a callback then lets the profile update whatever depends on it. The accessors use the
 * same names and byte positions, so seeded values and values from requests are interchangeable.
 */
#include "sim/parameter_records.h"

#include "record_rules.h"

#include <algorithm>
#include <memory>

namespace sim::parameters {

namespace {

using namespace sim::rules;

// Bytes 0 and 1 of a request, and of the stored record, are the guard.
constexpr std::size_t kSelectorAt = 2;
constexpr std::size_t kIndexAt = 3;

// The pointer goes into the caller's list and lasts as long as that list. An unknown selector
// gives null.
const Selector* Find(const std::vector<Selector>& selectors, std::uint8_t s) {
    for (const Selector& k : selectors)
        if (k.selector == s) return &k;
    return nullptr;
}

// The record a request names, or the refusal.
std::optional<std::string> NameOf(const Selector* known, std::uint8_t index) {
    // For a selector without rows the index byte is a value, so it plays no part in the name. With
    // five rows, index 4 names the last record and 5 is refused.
    if (known == nullptr) return std::nullopt;
    if (known->rows == 0) return ParameterRecordName(known->selector);
    if (index >= known->rows) return std::nullopt;
    return ParameterRecordName(known->selector, index);
}

CommandReply ReadRecord(const std::vector<Selector>& selectors, DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() < 5) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    const Selector* known = Find(selectors, rq[kSelectorAt]);
    const auto name = NameOf(known, rq[kIndexAt]);
    if (!name) return {kInvalidSelection, {}};
    // A read also fills in the record's guard, selector and row, so a record that was never
    // written still answers with the right heading.
    Bytes& record = MutableRecord(s, *name, kRecordSize);
    record[0] = rq[0];
    record[1] = rq[1];
    record[kSelectorAt] = known->selector;
    // Without rows the stored index is the parameter's value and must not be replaced by the
    // request's byte.
    if (known->rows != 0) record[kIndexAt] = rq[kIndexAt];
    // The reply leaves out the two guard bytes.
    return {kOk, Bytes(record.begin() + kSelectorAt, record.begin() + kRecordSize)};
}

CommandReply WriteRecord(const std::vector<Selector>& selectors, const AfterWrite& after, DeviceState& s,
                         std::span<const std::uint8_t> rq) {
    if (rq.size() < kRecordSize) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    const Selector* known = Find(selectors, rq[kSelectorAt]);
    const auto name = NameOf(known, rq[kIndexAt]);
    if (!name) return {kInvalidSelection, {}};
    // Limits the value itself: with a highest index of 3, a 4 is refused. Reads skip this test.
    if (known->highestIndex && rq[kIndexAt] > *known->highestIndex) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    Bytes& record = MutableRecord(s, *name, kRecordSize);
    std::copy_n(rq.begin(), kRecordSize, record.begin());
    // Must follow the copy, because the callback reads the new record.
    if (after) after(s, known->selector);
    return Echo(rq.first(kRecordSize));
}

}  // namespace

// Selector 6, row 2 becomes "parameter/6/2".
std::string ParameterRecordName(std::uint8_t selector, std::uint8_t row) {
    return "parameter/" + std::to_string(selector) + "/" + std::to_string(row);
}

std::uint8_t ParameterIndex(const DeviceState& state, std::uint8_t selector, std::uint8_t row) {
    return ByteAt(Record(state, ParameterRecordName(selector, row)), kIndexAt);
}

float ParameterFloat(const DeviceState& state, std::uint8_t selector, std::uint8_t row, std::size_t at) {
    return GetFloat(Record(state, ParameterRecordName(selector, row)), at);
}

std::vector<std::uint8_t> ParameterBytes(const DeviceState& state, std::uint8_t selector, std::uint8_t row) {
    const auto r = Record(state, ParameterRecordName(selector, row));
    Bytes b(r.begin(), r.end());
    b.resize(kRecordSize, 0);
    return b;
}

void SetParameterIndex(DeviceState& state, std::uint8_t selector, std::uint8_t row, std::uint8_t index) {
    Bytes& r = MutableRecord(state, ParameterRecordName(selector, row), kRecordSize);
    r[kSelectorAt] = selector;
    r[kIndexAt] = index;
}

// The floats lie five bytes apart, and the bytes between them and the index are left as they are.
// All three are written on each call.
void SetParameterFloats(DeviceState& state, std::uint8_t selector, std::uint8_t row, float a, float b, float c) {
    Bytes& r = MutableRecord(state, ParameterRecordName(selector, row), kRecordSize);
    r[kSelectorAt] = selector;
    PutFloat(r, 6, a);
    PutFloat(r, 11, b);
    PutFloat(r, 16, c);
}

// Both handlers, and copies of them in derived profiles, share one unchanging selector list.
void AddParameterCommands(DeviceProfile& profile, std::vector<Selector> selectors, AfterWrite afterWrite) {
    const auto known = std::make_shared<const std::vector<Selector>>(std::move(selectors));
    profile.commands[204].handler = [known](DeviceState& s, std::span<const std::uint8_t> rq) {
        return ReadRecord(*known, s, rq);
    };
    profile.commands[203].handler = [known, afterWrite](DeviceState& s, std::span<const std::uint8_t> rq) {
        return WriteRecord(*known, afterWrite, s, rq);
    };
}

}  // namespace sim::parameters
