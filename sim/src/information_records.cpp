/*
 * Gives device profiles their message, tag, final assembly, construction, inspection and range
 * data, together with the command handlers that read and write them. The Add functions run while a
 * profile is built: they store starting bytes under record names and install handlers. A handler
 * later runs on a DeviceState and finds its bytes by the same names, so a write is seen by the
 * next read. AddInformationCommands picks the set for each profile by its name and then appends
 * one more profile. The accessors, such as Message and SetInspection, work on the same records
 * without going through a command.
 */
#include "sim/information_records.h"

#include <algorithm>

#include "protocol/byte_order.h"
#include "protocol/packed_ascii.h"
#include "record_rules.h"

namespace sim::info {

namespace {

using namespace sim::rules;

// 6 bytes of packed tag, 12 of packed descriptor and 3 of date.
constexpr std::size_t kTagBlockSize = 21;
// Packed text takes six bits a character, so 32 characters fill 24 bytes.
constexpr std::size_t kMessageSize = 24;
constexpr std::size_t kFinalAssemblySize = 3;
constexpr std::size_t kConstructionWriteSize = 11;
// 8 bytes of inspector name, two dates of 3 bytes each and 8 bytes of displacer number.
constexpr std::size_t kInspectionSize = 22;
constexpr std::size_t kRangeUnitAt = 13;  // of the process-connection record
constexpr std::uint8_t kHighestPollingAddress = 15;

// Packed fields have a fixed width, so the blanks that fill them up are cut from the end; blanks
// inside the text stay. A field of blanks gives an empty string.
std::string Unpacked(std::span<const std::uint8_t> packed) {
    std::string text = hart::UnpackAsciiString(packed);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

CommandReply Refuse(std::uint8_t code) { return {code, {}}; }

Bytes AsciiField(std::string_view text, std::size_t size, std::uint8_t pad) {
    Bytes bytes(size, pad);
    std::copy_n(text.begin(), std::min(size, text.size()), bytes.begin());
    return bytes;
}

// A universal write: too few bytes, then write protection, are refused.
template <typename Apply>
CommandReply UniversalWrite(DeviceState& s, std::span<const std::uint8_t> request, std::size_t size, Apply apply) {
    if (request.size() < size) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    // apply and the echo see only the first size bytes; extra bytes in the request are neither
    // stored nor repeated.
    apply(request.first(size));
    return Echo(request.first(size));
}

// The length is tested here as well because request[0] is read before UniversalWrite gets to its
// own test. An address above 15 is refused before write protection is looked at, so address 16
// sent to a protected instrument gets kInvalidSelection.
CommandReply WritePollingAddress(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    if (request[0] > kHighestPollingAddress) return Refuse(kInvalidSelection);
    return UniversalWrite(s, request, 1, [&s](auto r) { s.pollingAddress = r[0]; });
}

CommandReply WriteTagBlock(DeviceState& s, std::span<const std::uint8_t> request) {
    return UniversalWrite(s, request, kTagBlockSize, [&s](auto r) {
        // Tag and descriptor are kept as plain trimmed text, not as the packed bytes that came in.
        // The date at bytes 18..20 is kept byte for byte.
        s.tag = Unpacked(r.first(6));
        s.descriptor = Unpacked(r.subspan(6, 12));
        std::copy_n(r.begin() + 18, 3, s.date.begin());
    });
}

CommandReply ReadConstruction(DeviceState& s, Construction layout) {
    // Works on a copy, so the range unit put in below appears in the reply and does not change the
    // stored record. A record too short to have a byte 13 is sent as it is.
    Bytes reply(Record(s, kConstructionRecord).begin(), Record(s, kConstructionRecord).end());
    // The process-connection record carries the range unit in force.
    if (layout == Construction::ProcessConnection && reply.size() > kRangeUnitAt)
        reply[kRangeUnitAt] = ByteAt(Record(s, kPvRecord), 2);
    return {kOk, reply};
}

// One handler for both layouts. It copies 11 bytes to the front of the record, so the range unit
// at 13 and the floats behind it in a process-connection record are not taken from the request.
CommandReply WriteConstruction(DeviceState& s, std::span<const std::uint8_t> request) {
    return UniversalWrite(s, request, kConstructionWriteSize, [&s](auto r) {
        Bytes& record = MutableRecord(s, kConstructionRecord, kConstructionWriteSize);
        std::copy(r.begin(), r.end(), record.begin());
    });
}

CommandReply WriteInspection(DeviceState& s, std::span<const std::uint8_t> request) {
    return UniversalWrite(s, request, kInspectionSize, [&s](auto r) { SetInspection(s, r); });
}

// Command 1: the range unit and a primary value inside the range.
CommandReply ReadPrimaryVariable(DeviceState& s, std::span<const std::uint8_t>) {
    // The value is the middle of the range, from the upper value at 3 and the lower at 7: a range
    // of 0 to 150 gives 75. It is worked out on each request, so it follows a range written by
    // command 35.
    const auto pv = Record(s, kPvRecord);
    Bytes reply{ByteAt(pv, 2)};
    // reply has only its unit byte at this point; PutFloat is relied on to lengthen it to five
    // bytes.
    PutFloat(reply, 1, (GetFloat(pv, 3) + GetFloat(pv, 7)) / 2);
    return {kOk, reply};
}

}  // namespace

// The profile's command table must be in place before this call, because assigning a whole table
// afterwards would drop these handlers.
void AddIdentityCommands(DeviceProfile& p, const Identity& identity) {
    const std::string packed = hart::PackAsciiString(identity.message, 32);
    p.records[std::string(kMessageRecord)] = Bytes(packed.begin(), packed.end());
    // The low 24 bits, highest byte first: 4660 is 0x1234 and is stored as 00 12 34. FinalAssembly
    // puts them together again.
    p.records[std::string(kFinalAssemblyRecord)] = {static_cast<std::uint8_t>(identity.finalAssembly >> 16),
                                                     static_cast<std::uint8_t>(identity.finalAssembly >> 8),
                                                     static_cast<std::uint8_t>(identity.finalAssembly)};
    p.commands[6].handler = WritePollingAddress;
    p.commands[12].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{12, std::string(kMessageRecord)}, s);
    };
    p.commands[17].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return Write(WriteRule{17, kMessageSize, false, {{0, std::string(kMessageRecord), 0, kMessageSize}}}, s,
                     request, {});
    };
    p.commands[16].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{16, std::string(kFinalAssemblyRecord)}, s);
    };
    p.commands[19].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return Write(WriteRule{19, kFinalAssemblySize, false,
                               {{0, std::string(kFinalAssemblyRecord), 0, kFinalAssemblySize}}},
                     s, request, {});
    };
    p.commands[18].handler = WriteTagBlock;
}

// The layout matters only for reading, where ReadConstruction fills in the range unit. It is
// captured by value because the handler outlives this call.
void AddConstructionRecord(DeviceProfile& p, Construction layout, std::vector<std::uint8_t> initial) {
    p.records[std::string(kConstructionRecord)] = std::move(initial);
    p.commands[128].handler = [layout](DeviceState& s, std::span<const std::uint8_t>) {
        return ReadConstruction(s, layout);
    };
    p.commands[129].handler = WriteConstruction;
}

void AddInspectionRecord(DeviceProfile& p, std::vector<std::uint8_t> initial) {
    // Brings each starting record to the full 22 bytes, so a shorter one ends in zeros and a
    // longer one is cut.
    initial.resize(kInspectionSize, 0);
    p.records[std::string(kInspectionRecord)] = std::move(initial);
    p.commands[172].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{172, std::string(kInspectionRecord)}, s);
    };
    p.commands[173].handler = WriteInspection;
}

void AddUniversalSettings(DeviceProfile& p) {
    // Both lists are static because the handlers below keep references to the rules and run long
    // after this function has returned.
    static const std::vector<ReadRule> reads{{14, "sensor"}, {15, std::string(kPvRecord)}};
    // All four write into the range record: 34 the damping at 11, 35 nine bytes from 2 (unit,
    // upper and lower value), 44 the unit at 2 and 47 the byte at 1. The offsets must agree with
    // AddStartingRanges.
    static const std::vector<WriteRule> writes{
        {34, 4, false, {{0, std::string(kPvRecord), 11, 4}}},
        {35, 9, false, {{0, std::string(kPvRecord), 2, 9}}},
        {44, 1, false, {{0, std::string(kPvRecord), 2, 1}}},
        {47, 1, false, {{0, std::string(kPvRecord), 1, 1}}},
    };
    for (const ReadRule& r : reads)
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    for (const WriteRule& r : writes)
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, {});
        };
    p.commands[1].handler = ReadPrimaryVariable;
}

std::string Message(const DeviceState& state) { return Unpacked(Record(state, kMessageRecord)); }

std::uint32_t FinalAssembly(const DeviceState& state) {
    const auto r = Record(state, kFinalAssemblyRecord);
    return (std::uint32_t{ByteAt(r, 0)} << 16) | (std::uint32_t{ByteAt(r, 1)} << 8) | ByteAt(r, 2);
}

// The bytes as stored. The range unit that command 128 fills into its reply is not applied here.
std::vector<std::uint8_t> ConstructionCodes(const DeviceState& state) {
    const auto r = Record(state, kConstructionRecord);
    return {r.begin(), r.end()};
}

std::vector<std::uint8_t> Inspection(const DeviceState& state) {
    const auto r = Record(state, kInspectionRecord);
    return {r.begin(), r.end()};
}

// Does not look at write protection; for command 173 UniversalWrite has done that already. Fewer
// than 22 bytes replace only the front of the record, and bytes beyond its end are dropped.
void SetInspection(DeviceState& state, std::span<const std::uint8_t> bytes) {
    Bytes& record = MutableRecord(state, kInspectionRecord, kInspectionSize);
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
}

// The flag is a byte of the range record, so command 15, which reads that record, shows it too.
void SetWriteProtect(DeviceState& state, bool on) {
    MutableRecord(state, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = on ? 1 : 0;
}

namespace {

// A range record (17 bytes) and a sensor record (16 bytes) of plain values.
void AddStartingRanges(DeviceProfile& p, std::uint8_t unit, float upper, float lower, float damping) {
    // Unit at 2, upper value at 3, lower at 7, damping at 11. The remaining bytes, the write
    // protection among them, start at zero.
    Bytes pv(kPvRecordSize, 0);
    pv[2] = unit;
    PutFloat(pv, 3, upper);
    PutFloat(pv, 7, lower);
    PutFloat(pv, 11, damping);
    p.records[std::string(kPvRecord)] = pv;
    Bytes sensor{0x00, 0x12, 0x34, unit};
    sensor.resize(16);
    // The sensor limits are derived from the range so that they enclose it: 0 to 150 gives an
    // upper limit of 300, a lower limit of -150 and a minimum span of 1.5.
    PutFloat(sensor, 4, upper * 2);
    PutFloat(sensor, 8, lower - upper);
    PutFloat(sensor, 12, upper / 100);
    p.records["sensor"] = sensor;
}

}  // namespace

DeviceProfile MakeB6A0Profile() {
    DeviceProfile p;
    p.name = "b6a0";
    p.summary = "the maker's B6A0 transmitter (HART 7, universal information)";
    p.identity = sim::Identity{.manufacturer = 0x5C3D, .deviceType = 0xB6A0, .deviceId = 0x0B6A01, .hartRevision = 7,
                               .deviceRevision = 1, .softwareRevision = 1, .hardwareRevision = 0x11,
                               .configChangeCounter = 1, .distributor = 0x5C3D};
    p.tag = "TT-B6A0";
    p.descriptor = "B6A0 TRANSMITTER";
    p.date = {16, 12, 126};
    // Replaces the whole command table, so it has to come before the calls that set single
    // commands.
    p.commands = UniversalCommands();
    p.commands[202] = IdentificationCommand({0x06, 0x00, 0x01});
    AddStartingRanges(p, 32, 150.0f, 0.0f, 1.0f);  // degC
    AddUniversalSettings(p);
    AddIdentityCommands(p, {"B6A0 SIMULATED", 0x0B6A00});
    return p;
}

void AddGenericCommands(DeviceProfile& p) {
    AddStartingRanges(p, 12, 100.0f, 0.0f, 0.5f);  // kPa
    AddUniversalSettings(p);
    AddIdentityCommands(p, {"GENERIC INSTRUMENT", 4660});
}

// Changes the profiles in place and leaves those whose names are not tested below as they are.
// Each call appends another b6a0 profile, so it is meant to run once on a list.
void AddInformationCommands(std::vector<DeviceProfile>& profiles) {
    // Flange type Coplanar, flange material 316, O-ring PTFE, meter installed,
    // drain and vent 316, no remote seal, module fill silicone oil, module
    // isolator 316; then the two further codes, the range unit and two floats.
    Bytes process{13, 2, 10, 1, 2, 251, 251, 251, 251, 1, 2, 0, 0, 0};
    // The 14 bytes above end with the range unit at 13; the two floats follow at 14 and 18 and
    // bring the record to 22 bytes.
    PutFloat(process, 14, 0.0f);
    PutFloat(process, 18, 0.0f);
    // Vertical, 2.5 MPa, 0-80 degC, flange, 316, standard, intrinsic safety.
    const Bytes installation{1, 5, 1, 0, 1, 0, 1, 0, 0, 0, 0};
    // Inspector, factory date 2024-03-05 and installation 2025-06-10, counted
    // from 2000 and from 1, displacer number.
    Bytes counted = AsciiField("ZHANG", 8, ' ');
    counted.insert(counted.end(), {24, 2, 4, 25, 5, 9});
    const Bytes displacer = AsciiField("DP-0815", 8, ' ');
    counted.insert(counted.end(), displacer.begin(), displacer.end());
    // The first B712 firmware: day, month, year - 1900, zeros after.
    Bytes dayMonthYear = AsciiField("LI", 8, 0);
    dayMonthYear.insert(dayMonthYear.end(), {5, 3, 124, 10, 6, 125});
    for (DeviceProfile& p : profiles) {
        const std::string& n = p.name;
        if (n == "generic") {
            AddGenericCommands(p);
        } else if (n == "b711" || n == "b711r07" || n == "b711r11" || n == "b711r13") {
            AddIdentityCommands(p, {"PRESSURE TRANSMITTER", 711001});
            // process is copied into the parameter and only that copy is moved from, so the same
            // bytes serve several profiles.
            AddConstructionRecord(p, Construction::ProcessConnection, process);
        } else if (n == "b712" || n == "b712d3" || n == "73k5") {
            AddIdentityCommands(p, {n == "73k5" ? "LEVEL TRANSMITTER" : "FLOW TRANSMITTER", 712001});
            AddConstructionRecord(p, Construction::Installation, installation);
            AddInspectionRecord(p, counted);
        } else if (n == "density") {
            // What the clone page copies of the older density meter.
            AddIdentityCommands(p, {"DENSITY METER", 75001});
        } else if (n == "b712v1") {
            AddIdentityCommands(p, {"FLOW TRANSMITTER", 712000});
            AddConstructionRecord(p, Construction::Installation, installation);
            // These are 14 bytes, 8 of name and 6 of dates; AddInspectionRecord fills the
            // displacer number with zeros.
            AddInspectionRecord(p, dayMonthYear);
        }
    }
    // Appended after the loop, since growing the vector inside it could invalidate the reference
    // p. This profile brings its own records and needs no branch above.
    profiles.push_back(MakeB6A0Profile());
}

}  // namespace sim::info
