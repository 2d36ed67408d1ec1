/*
 * Adds range, sensor and custom unit commands to the built-in profiles, and builds three further
 * profiles from existing ones. Settings live in named records of the device state: a write checks
 * length, guard and write protection before it changes a record, and the matching read returns the
 * record padded to a fixed size. AddToBuiltinProfiles ties this together: it appends the new
 * profiles first, then goes through the whole list and picks the commands for each by name.
 */
#include "sim/range_commands.h"

#include <algorithm>
#include <string>

#include "platform/implementation_settings.h"
#include "record_rules.h"
#include "sim/b711_firmware_profiles.h"
#include "sim/b711_profile.h"
#include "sim/temp_profile.h"

namespace sim::range {

namespace {

using namespace sim::rules;

constexpr std::string_view kSensorRecord = "sensor";
constexpr std::size_t kUnitTextSize = 5;
constexpr std::size_t kThreeValueRecordSize = 19;

// The rule is static because AddWrite keeps a reference to it in the handler. The three bytes go
// to the start of the sensor record.
const WriteRule& SerialRule() {
    static const WriteRule rule{49, 3, false, {{0, std::string(kSensorRecord), 0, 3}}, std::nullopt};
    return rule;
}

// Copies nine request bytes, from byte 4 on, to bytes 3 to 11 of the sensor record, just behind
// the serial number, so neither write disturbs the other.
const WriteRule& LimitsRule() {
    static const WriteRule rule{132, 13, true, {{4, std::string(kSensorRecord), 3, 9}}, std::nullopt};
    return rule;
}

CommandReply ThreeValueRead(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    // A zero byte comes before the record, which makes the reply 20 bytes long.
    Bytes reply{0};
    const auto record = Record(state, kThreeValueUnitRecord);
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(1 + kThreeValueRecordSize, 0);
    return CommandReply{kOk, reply};
}

// 238 [guard 0, guard 1, text 5, factor, 0, second value]: the text and both
// values; [guard 0, value selector, divisor]: the divisor.
CommandReply ThreeValueWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    const auto& s = korvane::GetImplementationSettings();
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    // The guard bytes are tested one at a time, because the second one also tells the two forms of
    // the request apart.
    if (request[0] != s.guardPrefix[0]) return CommandReply{kInvalidSelection, {}};
    const std::string record(kThreeValueUnitRecord);
    if (request[1] == s.guardPrefix[1]) {
        if (request.size() < 16) return CommandReply{kTooFewDataBytes, {}};
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        // Request bytes 2 to 10 are the text and the factor, copied in one piece because they are
        // also neighbours in the record. Byte 11 is skipped, and bytes 12 to 15 are the second
        // value. The divisor stays as it was.
        ApplyCopies(state, {{2, record, 0, kUnitTextSize + 4}, {12, record, kThreeValueSecondAt, 4}}, request);
        return Echo(request.first(16));
    }
    if (request[1] == s.customUnitValueSelector) {
        if (request.size() < 6) return CommandReply{kTooFewDataBytes, {}};
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        // Replaces the divisor and leaves the text and the other two values alone.
        ApplyCopies(state, {{2, record, kThreeValueDivisorAt, 4}}, request);
        return Echo(request.first(6));
    }
    return CommandReply{kInvalidSelection, {}};
}

DeviceProfile MakeThreeValueProfile() {
    DeviceProfile p = b711::MakeProfileR13();
    p.name = std::string(kProfileThreeValueUnit);
    p.summary = "the maker's B711 with a three-value custom unit (HART 7, range page)";
    p.identity.softwareRevision = kSoftwareRevisionThreeValueUnit;
    // The text has a fixed width of five and is filled up with blanks.
    Bytes unit{'K', 'P', 'A', ' ', ' '};
    unit.resize(kThreeValueRecordSize, 0);
    PutFloat(unit, kThreeValueFactorAt, 1.0f);
    PutFloat(unit, kThreeValueSecondAt, 0.0f);
    PutFloat(unit, kThreeValueDivisorAt, 1.0f);
    p.records[std::string(kThreeValueUnitRecord)] = unit;
    p.commands[238].handler = ThreeValueWrite;
    p.commands[239].handler = ThreeValueRead;
    return p;
}

// Differs from the firmware 11 profile in name, summary and software revision; commands and
// records are taken over unchanged.
DeviceProfile MakeBuiltInTextsProfile() {
    DeviceProfile p = b711::MakeProfileR11();
    p.name = std::string(kProfileBuiltInTexts);
    p.summary = "the maker's B711 firmware 11 with a built-in Chinese range page (HART 7)";
    p.identity.softwareRevision = kSoftwareRevisionBuiltInTexts;
    return p;
}

constexpr std::uint8_t kDegC = 32;
constexpr std::uint8_t kDegF = 33;

// Any unit other than kDegF counts as degrees Celsius. 50 °F gives (50 - 32) / 1.8 = 10 °C.
double ToDegC(std::uint8_t unit, double v) { return unit == kDegF ? (v - 32.0) / 1.8 : v; }
double FromDegC(std::uint8_t unit, double v) { return unit == kDegF ? v * 1.8 + 32.0 : v; }

// The one selector accepted is 0. The reply is that zero, the unit and the two floats of the
// range, ten bytes in all.
CommandReply TemperatureRangeRead(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] != 0) return CommandReply{kInvalidSelection, {}};
    Bytes reply{0};
    const auto record = Record(state, kTemperatureRangeRecord);
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(10, 0);
    return CommandReply{kOk, reply};
}

// Byte 2 chooses the action: 1 stores the unit and range sent, 0 keeps the stored range and
// converts it to the unit sent. Both forms need all 12 bytes, and both echo them, so after a
// conversion the echo shows the floats of the request and not the converted ones.
CommandReply TemperatureRangeWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 12) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request) || request[2] > 1) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    const std::uint8_t unit = request[3];
    if (unit != kDegC && unit != kDegF) return CommandReply{kInvalidUnitsCode, {}};
    Bytes& record = MutableRecord(state, kTemperatureRangeRecord, 9);
    if (request[2] == 1) {
        std::copy_n(request.begin() + 3, 9, record.begin());
    } else {
        // The old unit is needed for both floats, so record[0] is replaced after the loop. Going
        // from Celsius to Fahrenheit, 150.0 becomes 302.0 and -50.0 becomes -58.0.
        const std::uint8_t from = record[0];
        for (const std::size_t at : {std::size_t{1}, std::size_t{5}})
            PutFloat(record, at, static_cast<float>(FromDegC(unit, ToDegC(from, GetFloat(record, at)))));
        record[0] = unit;
    }
    return Echo(request.first(12));
}

// Whole names are compared, so a new variant of a listed profile has to be added here to get the
// sensor writes.
bool ServedByRangePages(std::string_view name) {
    static constexpr std::string_view kNames[] = {"b711",  "b711r07", "b711r11", "b711r13", "b713",  "b713-cutoff",
                                                  "b712",  "b712d3",  "b712v1",  "b712t",   "b712t10", "b712u",
                                                  "b712u6", "b712u12", "temp"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The handler holds a reference to the rule, so the rule must live as long as the profile and its
// copies. The two static rules above do.
void AddWrite(DeviceProfile& p, const WriteRule& rule) {
    p.commands[rule.command].handler = [&rule](DeviceState& s, std::span<const std::uint8_t> request) {
        return Write(rule, s, request, {});
    };
}

void AddSerialWrite(DeviceProfile& p) { AddWrite(p, SerialRule()); }

}  // namespace

void AddSensorWrites(DeviceProfile& p) {
    AddWrite(p, SerialRule());
    AddWrite(p, LimitsRule());
}

// Starts at 150.0 and -50.0 degrees Celsius: the unit in byte 0, the floats at bytes 1 and 5, as
// the read and write handlers expect them. Handlers the profile already had for 141 and 142 are
// replaced.
void AddTemperatureRange(DeviceProfile& p) {
    Bytes record{kDegC};
    record.resize(9, 0);
    PutFloat(record, 1, 150.0f);
    PutFloat(record, 5, -50.0f);
    p.records[std::string(kTemperatureRangeRecord)] = record;
    p.commands[141].handler = TemperatureRangeRead;
    p.commands[142].handler = TemperatureRangeWrite;
}

DeviceProfile MakeTemperatureRangeProfile() {
    DeviceProfile p = temp::MakeProfile();
    p.name = std::string(kProfileTemperatureRange);
    p.summary = "the maker's temperature meter with its range behind commands 141 and 142 (HART 7)";
    p.identity.softwareRevision = kSoftwareRevisionTemperatureRange;
    AddTemperatureRange(p);
    return p;
}

// The new profiles are appended before the loop so that it reaches them too. A profile added to
// the list after this call gets none of these commands.
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    profiles.push_back(MakeThreeValueProfile());
    profiles.push_back(MakeBuiltInTextsProfile());
    profiles.push_back(MakeTemperatureRangeProfile());
    // The sensor writes replace whatever handlers a profile had for commands 49 and 132. Profiles
    // that match neither branch stay as they are.
    for (DeviceProfile& p : profiles)
        if (ServedByRangePages(p.name) || p.name == kProfileThreeValueUnit || p.name == kProfileBuiltInTexts ||
            p.name == kProfileTemperatureRange)
            AddSensorWrites(p);
        else if (p.name == "density") {
            // What the clone page writes: the sensor serial number and the
            // range of the temperature meter.  (The density meter answers
            // command 132 itself: its limits go in g/cm3 whatever unit it
            // keeps them in.)
            AddSerialWrite(p);
            AddTemperatureRange(p);
        }
}

}  // namespace sim::range
