// The float-type flowmeter: identity, the range record (command 15), the
// medium records (commands 144 and 145) and the totalised flow (143).
#include "sim/floatflow_profile.h"

#include "record_rules.h"
#include "sim/genuineness_command.h"

#include "protocol/genuineness.h"

#include <algorithm>

namespace sim::floatflow {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kM3h = 19;
constexpr std::size_t kMediumAt = 2;        // in a 145 request, after the guard prefix
constexpr std::size_t kWriteRequestSize = 18;

std::size_t PairsOf(std::uint8_t medium) { return medium == kGas ? kGasPairs : kLiquidPairs; }

// Command 144 [medium]: the medium asked for, the configured medium, then
// that medium's pairs.
CommandReply ReadMedium(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.empty()) return {kTooFewDataBytes, {}};
    if (rq[0] != kLiquid && rq[0] != kGas) return {kInvalidSelection, {}};
    const auto medium = static_cast<Medium>(rq[0]);
    Bytes reply{rq[0], MediumType(s)};
    const auto record = Record(s, MediumRecordName(medium));
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(2 + PairsOf(medium) * kPairSize, 0);
    return {kOk, reply};
}

// Command 145 [guard, medium, pairs]: stores the medium's pairs (a liquid
// has two; the bytes of a third are not kept) and makes it the configured
// medium; the reply repeats the request.
CommandReply WriteMedium(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() < kWriteRequestSize) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    if (rq[kMediumAt] != kLiquid && rq[kMediumAt] != kGas) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    const auto medium = static_cast<Medium>(rq[kMediumAt]);
    const std::size_t size = PairsOf(medium) * kPairSize;
    Bytes& record = MutableRecord(s, MediumRecordName(medium), size);
    std::copy_n(rq.begin() + kMediumAt + 1, size, record.begin());
    MutableRecord(s, kMediumTypeRecord, 1)[0] = medium;
    return Echo(rq.first(kWriteRequestSize));
}

// Command 143 [guard]: the totalised flow back to zero, counted.
CommandReply ResetTotal(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() < 2) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    PutFloat(MutableRecord(s, kTotalRecord, 4), 0, 0.0f);
    ++MutableRecord(s, kTotalResetRecord, 1)[0];
    return Echo(rq.first(2));
}

}  // namespace

std::string MediumRecordName(Medium medium) { return "medium/" + std::to_string(medium); }

Pair MediumPair(const DeviceState& state, Medium medium, std::size_t pair) {
    const auto r = Record(state, MediumRecordName(medium));
    return {ByteAt(r, pair * kPairSize), GetFloat(r, pair * kPairSize + 1)};
}

void SetMediumPair(DeviceState& state, Medium medium, std::size_t pair, Pair value) {
    Bytes& r = MutableRecord(state, MediumRecordName(medium), PairsOf(medium) * kPairSize);
    r[pair * kPairSize] = value.unit;
    PutFloat(r, pair * kPairSize + 1, value.value);
}

std::uint8_t MediumType(const DeviceState& state) { return ByteAt(Record(state, kMediumTypeRecord), 0); }

float Total(const DeviceState& state) { return GetFloat(Record(state, kTotalRecord), 0); }

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's float-type flowmeter (medium properties, totals)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = "FT-FLOAT";
    p.descriptor = "FLOAT FLOWMETER";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState s;
    Bytes pv(kPvRecordSize, 0);
    pv[2] = kM3h;
    PutFloat(pv, 3, 40.0f);
    PutFloat(pv, 7, 0.0f);
    PutFloat(pv, 11, 2.0f);
    pv[16] = 0x3D;
    s.records[std::string(kPvRecord)] = pv;
    // A liquid (water against a stainless float), a gas record of air.
    MutableRecord(s, kMediumTypeRecord, 1)[0] = kLiquid;
    SetMediumPair(s, kLiquid, 0, {1, 0.998f});
    SetMediumPair(s, kLiquid, 1, {1, 7.93f});
    SetMediumPair(s, kGas, 0, {2, 1.293f});
    SetMediumPair(s, kGas, 1, {3, 0.101f});
    SetMediumPair(s, kGas, 2, {4, 293.15f});
    PutFloat(MutableRecord(s, kTotalRecord, 4), 0, 12345.5f);
    p.records = s.records;

    const ReadRule range{15, std::string(kPvRecord)};
    p.commands[15].handler = [range](DeviceState& state, std::span<const std::uint8_t>) {
        return Read(range, state);
    };
    p.commands[143].handler = ResetTotal;
    p.commands[144].handler = ReadMedium;
    p.commands[145].handler = WriteMedium;
    p.commands[202] = IdentificationCommand(kIdentification);
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    return p;
}

}  // namespace sim::floatflow
