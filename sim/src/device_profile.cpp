/*
 * Builds the list of simulated instruments and supplies what their profiles share: access to
 * records by name, the replies to commands 0 and 13, and the identification command. The list is
 * made once, on the first call of BuiltinProfiles, and FindProfile searches it by name. Command
 * handlers get the device state and the request bytes and return a reply, reading identity and
 * texts from that state. The order in which the list is built matters, since later steps look up
 * or copy profiles that earlier ones have added.
 */
#include "sim/device_profile.h"
#include "sim/monitor_variables.h"
#include "sim/multivar_profile.h"
#include "sim/vortex_profile.h"

#include "protocol/genuineness.h"
#include "sim/genuineness_command.h"

#include "protocol/byte_order.h"
#include "protocol/packed_ascii.h"

#include <algorithm>

#include "platform/implementation_settings.h"
#include "sim/b711_firmware_profiles.h"
#include "sim/clone_firmwares_clonewr.h"
#include "sim/b711_profile.h"
#include "sim/level73k5_profile.h"
#include "sim/b713_profile.h"
#include "sim/linetrim_profiles.h"
#include "sim/b712_profile.h"
#include "sim/b712t_profile.h"
#include "sim/b712u_profile.h"
#include "sim/density_profile.h"
#include "sim/information_records.h"
#include "sim/trim_commands.h"
#include "sim/snsrcfg_profile.h"
#include "sim/linetrim_table.h"
#include "sim/temp_profile.h"
#include "sim/h7e2c_profile.h"
#include "sim/range_commands.h"
#include "sim/floatflow_profile.h"
#include "sim/clone_firmwares_clonelvl.h"
#include "sim/tempcomp_profile.h"
#include "sim/clone_firmwares_clone910.h"
#include "sim/clone_pressure_profiles.h"

namespace sim {

namespace review_firmwares {
// The reads of the fixed-text review pages (review_firmwares.cpp).
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles);
}  // namespace review_firmwares

namespace {

constexpr std::uint8_t kExpansionCode = 254;

// The packed text is raw bytes in a std::string; copying by iterator range keeps any zero byte,
// which would end a C string.
void Append(std::vector<std::uint8_t>& out, const std::string& packed) {
    out.insert(out.end(), packed.begin(), packed.end());
}

void AppendUInt16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    std::array<std::uint8_t, 2> b{};
    hart::PutUInt16BE(b, v);
    out.insert(out.end(), b.begin(), b.end());
}

// Three bytes, high byte first: 0x001234 goes out as 00 12 34.
void AppendUInt24(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::array<std::uint8_t, 3> b{};
    hart::PutUInt24BE(b, v);
    out.insert(out.end(), b.begin(), b.end());
}

// A profile made here starts with the universal commands 0 and 13 and with no records.
DeviceProfile MakeProfile(std::string name, std::string summary, Identity identity, std::string tag,
                          std::string descriptor, std::array<std::uint8_t, 3> date) {
    return DeviceProfile{std::move(name), std::move(summary), identity,  std::move(tag),
                         std::move(descriptor), date,            UniversalCommands(), {}};
}

// Steps that take the whole vector work on what is already in it, so moving a push_back below such
// a step can leave that profile without its commands, or a derived firmware without its base.
std::vector<DeviceProfile> MakeBuiltinProfiles() {
    std::vector<DeviceProfile> profiles;
    profiles.push_back(MakeProfile(
        "generic", "an instrument of another maker (HART 5)",
        Identity{.manufacturer = 0x26, .deviceType = 0x0B, .deviceId = 0x001234, .hartRevision = 5,
                 .deviceRevision = 3, .softwareRevision = 2, .hardwareRevision = 0x09},
        "GENERIC", "SIMULATED DEVICE", {16, 12, 126}));
    profiles.push_back(MakeProfile(
        "maker5", "a pressure transmitter of the maker (HART 5)",
        Identity{.manufacturer = 0x6D, .deviceType = 0x01, .deviceId = 0x0A0B0C, .hartRevision = 5,
                 .deviceRevision = 1, .softwareRevision = 4, .hardwareRevision = 0x09},
        "PT-101", "PRESSURE LOOP 1", {1, 6, 125}));
    profiles.push_back(MakeProfile(
        "maker7", "a pressure transmitter of the maker (HART 7)",
        Identity{.manufacturer = 0x5C3D, .deviceType = 0xE201, .deviceId = 0x102030, .hartRevision = 7,
                 .deviceRevision = 2, .softwareRevision = 5, .hardwareRevision = 0x11,
                 .configChangeCounter = 7, .distributor = 0x5C3D},
        "PT-701", "PRESSURE LOOP 7", {2, 7, 126}));
    // The maker's own instruments answer the identification request.
    for (DeviceProfile& p : profiles) {
        // At this point the list holds just the three profiles above, so the loop cannot touch the
        // instruments added later; "generic" gets neither command.
        if (p.name == "maker5") p.commands[202] = IdentificationCommand({0x01, 0x00, 0x03});
        if (p.name == "maker7") p.commands[202] = IdentificationCommand({0x02, 0x00, 0x05});
        if (p.name == "maker5" || p.name == "maker7") p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    }
    profiles.push_back(b711::MakeProfile());
    for (auto make : {b711::MakeProfileR07, b711::MakeProfileR11, b711::MakeProfileR13}) profiles.push_back(make());
    profiles.push_back(b711::MakeProfileR25());
    profiles.push_back(level73k5::MakeProfile());
    profiles.push_back(b713::MakeFloatProfile());
    profiles.push_back(b713::MakeCutOffProfile());
    profiles.push_back(b712::MakeProfile());
    profiles.push_back(b712::MakeVelocityProfile());
    profiles.push_back(b712t::MakeProfile());
    profiles.push_back(b712t::MakeDrynessProfile());
    for (const auto form : {b712u::Form::AlarmModes, b712u::Form::NoAlarmModes, b712u::Form::Compact})
        profiles.push_back(b712u::MakeProfile(form));
    profiles.push_back(density::MakeProfile());
    profiles.push_back(b712::MakeFirstFirmwareProfile());
    // Monitor pages: the dynamic variables of the families above, and the
    // flow instruments that only their monitor pages serve so far.
    monitor::AddMonitorCommands(profiles);
    for (auto make : {vortex::MakeProfile, vortex::MakeSecondFirmwareProfile, multivar::MakeProfile,
                      multivar::MakeDrynessProfile})
        profiles.push_back(make());
    multivar::AddParameterCommands(profiles);
    profiles.push_back(vortex::MakeFirstFirmwareProfile());
    info::AddInformationCommands(profiles);
    trim::AddToBuiltinProfiles(profiles);
    profiles.push_back(snsrcfg::MakeProfile());
    // The temperature transmitter with a resistance input, and the
    // linearisation tables of the families whose line trim pages exist.
    profiles.push_back(temp::MakeProfile());
    linetrim::AddToBuiltinProfiles(profiles);
    multivar::AddReviewCommands(profiles);
    // Range pages: the sensor writes, and the firmware forms only they serve.
    range::AddToBuiltinProfiles(profiles);
    for (const snsrcfg::Variant& v : {snsrcfg::kT4, snsrcfg::kTr4917, snsrcfg::kGc4917, snsrcfg::kChineseText}) profiles.push_back(snsrcfg::MakeProfile(v));
    // The float-type flowmeter and its medium properties.
    profiles.push_back(floatflow::MakeProfile());
    for (const snsrcfg::Variant& v : {snsrcfg::kStepClass, snsrcfg::kStepResponse}) profiles.push_back(snsrcfg::MakeProfile(v));
    profiles.push_back(snsrcfg::MakeProfile(snsrcfg::kChineseSixKinds));
    profiles.push_back(snsrcfg::MakeProfile(snsrcfg::kDiffPressure));
    profiles.push_back(tempcomp::MakeProfile());
    // The 15-point line trim pages' instruments, made from the finished profiles above.
    linetrim::AddFifteenPointProfiles(profiles);
    // The else belongs to the inner if, so a profile gets at most one of the two additions. The
    // density tables put their own reader over command 202, which the density profile must already
    // have set up.
    for (DeviceProfile& p : profiles)
        if (p.name == density::kProfileName) density::AddReviewTables(p);
        else if (p.name == b713::kProfileName) b713::AddReviewCommands(p);
    review_firmwares::AddToBuiltinProfiles(profiles);
    // The 73K5 firmware with its inspection record on the review page, made
    // from the finished 73K5 profile.
    const auto level = std::find_if(profiles.begin(), profiles.end(),
                                    [](const DeviceProfile& p) { return p.name == level73k5::kProfileName; });
    if (level != profiles.end()) {
        // The new profile is built in a local before the push_back, which may move the elements;
        // level must not be used after that.
        DeviceProfile inspection = level73k5::MakeInspectionFirmwareProfile(*level);
        profiles.push_back(std::move(inspection));
    }
    // The clone pages' B712 firmware of the multi-parameter transmitter, made from the finished multivar.
    multivar::AddCloneProfile(profiles);
    clonelvl::AddToBuiltinProfiles(profiles);
    // The temperature transmitter whose pages the device menu library H7E2C shows.
    profiles.push_back(h7e2c::MakeProfile());
    b711::AddCloneFirmwares(profiles);   // ClonePage07 and 08's B711 firmware, from the finished b711r07
    clone910::AddProfiles(profiles);   // the Z4917U4 and H672 clone firmwares, from the finished b711 and b713-cutoff
    // Finds its sources by the names "b711" and "b711r21" and skips what it cannot derive, so
    // renaming either one would drop profiles without an error.
    clonepressure::AddCloneProfiles(profiles);
    return profiles;
}

}  // namespace

// A missing record gives an empty span, the same as a record that is present but empty. The span
// views the state's own bytes and may dangle once that record grows.
std::span<const std::uint8_t> Record(const DeviceState& state, std::string_view name) {
    const auto it = state.records.find(name);
    if (it == state.records.end()) return {};
    return it->second;
}

// Creates a missing record and makes sure that at least size bytes are there, so callers can index
// up to size - 1 without a check.
std::vector<std::uint8_t>& MutableRecord(DeviceState& state, std::string_view name, std::size_t size) {
    auto it = state.records.find(name);
    if (it == state.records.end()) it = state.records.emplace(std::string(name), std::vector<std::uint8_t>{}).first;
    // Grows only, with zeros: asking for 1 byte of a 12-byte record leaves all 12, while asking
    // for 12 of a 2-byte record keeps the first 2 and adds 10 zeros.
    if (it->second.size() < size) it->second.resize(size, 0);
    return it->second;
}

// Bytes 0 to 11 have the same layout in both forms, with the device ID at 9 to 11; HART 7 adds ten
// more, 22 in all. UniqueAddress relies on these positions, so a field inserted before the ID
// would break it.
std::vector<std::uint8_t> Command0Data(const Identity& id) {
    std::vector<std::uint8_t> d{kExpansionCode};
    if (id.hartRevision == 7) {
        // HART 7 puts the 16-bit device type in bytes 1 and 2: 0xE201 becomes E2 01.
        AppendUInt16(d, id.deviceType);
    } else {
        // Other revisions give one byte each to manufacturer and type, 6D 01 for "maker5"; the
        // casts keep only the low byte of a wider code.
        d.push_back(static_cast<std::uint8_t>(id.manufacturer));
        d.push_back(static_cast<std::uint8_t>(id.deviceType));
    }
    d.push_back(id.minPreambles);
    d.push_back(id.hartRevision);
    d.push_back(id.deviceRevision);
    d.push_back(id.softwareRevision);
    d.push_back(id.hardwareRevision);
    d.push_back(id.flags);
    AppendUInt24(d, id.deviceId);
    if (id.hartRevision == 7) {
        d.push_back(id.replyPreambles);
        d.push_back(id.maxDeviceVariables);
        AppendUInt16(d, id.configChangeCounter);
        d.push_back(id.extendedStatus);
        // The full 16-bit manufacturer code goes here because bytes 1 and 2 hold only the device
        // type in this form.
        AppendUInt16(d, id.manufacturer);
        AppendUInt16(d, id.distributor);
        d.push_back(id.deviceProfile);
    }
    return d;
}

// Packed ASCII puts four characters into three bytes, so the tag takes 6 bytes and the descriptor
// 12; with the three date bytes the reply is 21 long.
std::vector<std::uint8_t> Command13Data(const DeviceState& state) {
    std::vector<std::uint8_t> d;
    Append(d, hart::PackAsciiString(state.tag, 8));
    Append(d, hart::PackAsciiString(state.descriptor, 16));
    d.insert(d.end(), state.date.begin(), state.date.end());
    return d;
}

// Takes the address out of the command 0 reply, so the two cannot disagree: two bytes of type
// code, then the three of the device ID. For "generic" that is 26 0B 00 12 34.
std::array<std::uint8_t, 5> UniqueAddress(const Identity& id) {
    const std::vector<std::uint8_t> d = Command0Data(id);
    return {d[1], d[2], d[9], d[10], d[11]};
}

CommandEntry IdentificationCommand(std::array<std::uint8_t, 3> identification) {
    CommandEntry entry;
    // The three bytes are captured by value, since the handler outlives this call.
    entry.handler = [identification](DeviceState&, std::span<const std::uint8_t> request) {
        constexpr std::uint8_t kInvalidSelection = 2;
        const auto& expected = korvane::GetImplementationSettings().identificationRequest;
        // The length is tested first so that std::equal does not read past a short request. Only
        // the leading bytes are compared; extra ones after them are ignored.
        if (request.size() < expected.size() || !std::equal(expected.begin(), expected.end(), request.begin()))
            return CommandReply{kInvalidSelection, {}};
        // The reply is 0xFF and then the three bytes given at creation: FF 01 00 03 for "maker5".
        return CommandReply{0, {0xFF, identification[0], identification[1], identification[2]}};
    };
    return entry;
}

// The handlers read the state they are given and not the profile, so a change to the state's
// identity, tag, descriptor or date shows in the next reply.
CommandTable UniversalCommands() {
    CommandTable table;
    table[0].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return CommandReply{0, Command0Data(s.identity)};
    };
    table[13].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return CommandReply{0, Command13Data(s)};
    };
    return table;
}

const std::vector<DeviceProfile>& BuiltinProfiles() {
    // A function-local static is initialised once, even when several threads make the first call.
    // The vector is const from then on, so pointers to its elements stay valid until the program
    // ends.
    static const std::vector<DeviceProfile> profiles = MakeBuiltinProfiles();
    return profiles;
}

// Returns the first profile with the name, so a later one with the same name could not be reached
// here; null when there is none.
const DeviceProfile* FindProfile(std::string_view name) {
    for (const DeviceProfile& p : BuiltinProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace sim
