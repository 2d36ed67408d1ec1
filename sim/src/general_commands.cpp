/*
 * Adds optional command groups to a device profile: self-test and key state, raw temperature, and
 * two forms of custom display unit. Each Add function places starting records in the profile and
 * installs handlers, which later find the same records by name in the device state. Reads pad or
 * cut what they find to a fixed reply length, while writes check length, selection and write
 * protection before they store anything. Both custom unit forms claim commands 238 and 239, so the
 * one added last to a profile is the one that answers.
 */
#include "sim/general_commands.h"

#include <algorithm>

#include "platform/implementation_settings.h"
#include "record_rules.h"

namespace sim::general {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kTemperatureSelector = 4;
constexpr std::size_t kTemperatureSize = 10;
constexpr std::size_t kUnitTextSize = 6;
// Five character codes, a float and one more byte make the short form of 10; a further float makes
// 14.
constexpr std::size_t kLcdUnitSize = 14;
constexpr std::size_t kLcdUnitShortSize = 10;   // without the unit block float
constexpr std::uint8_t kHighestLcdCode = 30;

// Replies with a zero byte and then the record, always 1 + size bytes long: the resize fills a
// short or absent record with zeros and cuts a longer one.
CommandReply ReadWithStatusByte(const DeviceState& state, std::string_view record, std::size_t size) {
    Bytes reply{0};
    const auto bytes = Record(state, record);
    reply.insert(reply.end(), bytes.begin(), bytes.end());
    reply.resize(1 + size, 0);
    return CommandReply{kOk, reply};
}

// The first reply byte normally repeats the selector, but a stored echo record replaces it, which
// lets the device answer with a selector other than the one asked for. The reply is 11 bytes even
// when no temperature is stored.
CommandReply RawTemperature(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] != kTemperatureSelector) return CommandReply{kInvalidSelection, {}};
    const auto echo = Record(state, kTemperatureEchoRecord);
    Bytes reply{echo.empty() ? kTemperatureSelector : echo[0]};
    const auto record = Record(state, kTemperatureRecord);
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(1 + kTemperatureSize, 0);
    return CommandReply{kOk, reply};
}

CommandReply SixCharRead(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    Bytes reply{0};
    const auto text = Record(state, kCustomUnitTextRecord);
    reply.insert(reply.end(), text.begin(), text.end());
    // Padding before the density is added keeps the density at offset 11 (1 + 6 + 4) even if the
    // text record is short; the full reply is 15 bytes.
    reply.resize(1 + kUnitTextSize + 4, 0);
    const auto density = Record(state, kDensityRecord);
    reply.insert(reply.end(), density.begin(), density.end());
    reply.resize(1 + kUnitTextSize + 8, 0);
    return CommandReply{kOk, reply};
}

// One command writes two records, and the second request byte chooses between them. For that
// reason only the first byte is compared with the guard prefix. An unknown selector is refused as
// invalid even on a write-protected device, because protection is checked inside each branch.
CommandReply SixCharWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    const auto& s = korvane::GetImplementationSettings();
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] != s.guardPrefix[0]) return CommandReply{kInvalidSelection, {}};
    if (request[1] == s.customUnitTextSelector) {
        if (request.size() < 2 + kUnitTextSize + 4) return CommandReply{kTooFewDataBytes, {}};
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        // Twelve request bytes are needed: two of prefix, six of text and a four-byte float. Text
        // and float are stored as one block, in the order SixCharRead returns them.
        ApplyCopies(state, {{2, std::string(kCustomUnitTextRecord), 0, kUnitTextSize + 4}}, request);
        return Echo(request);
    }
    if (request[1] == s.customUnitValueSelector) {
        if (request.size() < 6) return CommandReply{kTooFewDataBytes, {}};
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        ApplyCopies(state, {{2, std::string(kDensityRecord), 0, 4}}, request);
        return Echo(request);
    }
    return CommandReply{kInvalidSelection, {}};
}

CommandReply FiveCharWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 2 + kLcdUnitShortSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    // Only the five character codes at request bytes 2 to 6 are range-checked, and all of them
    // before the copy, so a refused request leaves the record as it was.
    for (std::size_t k = 2; k < 7; ++k)
        if (request[k] > kHighestLcdCode) return CommandReply{kInvalidSelection, {}};
    // Accepts the short and the long form: 12 request bytes store 10, 16 store 14, and a request
    // of 20 also stores 14. The reply repeats just the part that was used.
    const std::size_t length = std::min(request.size() - 2, kLcdUnitSize);
    ApplyCopies(state, {{2, std::string(kLcdCustomUnitRecord), 0, length}}, request);
    return Echo(request.first(2 + length));
}

}  // namespace

// Changes the first byte of the record that command 244 returns, so the next read of the keys
// shows it.
void SetKeyState(DeviceState& state, std::uint8_t keyState) { MutableRecord(state, kKeyStateRecord, 3)[0] = keyState; }

std::uint8_t KeyState(const DeviceState& state) { return ByteAt(Record(state, kKeyStateRecord), 0); }

// The caller supplies the value for released keys, as it depends on the instrument.
void AddSelfTest(DeviceProfile& p, std::uint8_t keysUp) {
    p.records[std::string(kKeyStateRecord)] = Bytes{keysUp, 0x00, 0x00};
    p.records[std::string(kSelfTestRecord)] = Bytes(6, 0);
    p.commands[48].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{48, std::string(kSelfTestRecord)}, s);
    };
    p.commands[244].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{244, std::string(kKeyStateRecord)}, s);
    };
}

void AddRawTemperature(DeviceProfile& p, float rawTemperature) {
    Bytes record(kTemperatureSize, 0);
    // The float sits at record offset 1, which becomes offset 2 in the reply, behind the selector
    // byte.
    PutFloat(record, 1, rawTemperature);
    p.records[std::string(kTemperatureRecord)] = record;
    p.commands[200].handler = RawTemperature;
}

void AddSixCharCustomUnit(DeviceProfile& p) {
    Bytes text{'K', 'P', 'A', ' ', ' ', ' '};
    // Appends the float behind the six characters, so this relies on PutFloat extending the vector
    // to 10 bytes.
    PutFloat(text, kUnitTextSize, 1.0f);
    p.records[std::string(kCustomUnitTextRecord)] = text;
    Bytes density;
    PutFloat(density, 0, 1.0f);
    p.records[std::string(kDensityRecord)] = density;
    p.commands[238].handler = SixCharWrite;
    p.commands[239].handler = SixCharRead;
}

void AddFiveCharCustomUnit(DeviceProfile& p) {
    Bytes& unit = p.records[std::string(kLcdCustomUnitRecord)];
    // A unit the profile has already set is kept; only an absent or empty one gets the default, in
    // which A is code 0, K is 10, P is 15 and 26 fills the unused places.
    if (unit.empty()) {
        unit = Bytes{10, 15, 0, 26, 26};   // "KPA"
        PutFloat(unit, 5, 0.248642f);
    }
    unit.resize(kLcdUnitSize, 0);
    p.commands[238].handler = FiveCharWrite;
    p.commands[239].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return ReadWithStatusByte(s, kLcdCustomUnitRecord, kLcdUnitSize);
    };
}

}  // namespace sim::general
