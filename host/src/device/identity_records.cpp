/*
 * Two independent conversions copy HartIdentity fields to fixed positions; the HART revision picks
 * which of two byte layouts the second one fills.
 */
#include "device/identity_records.h"

#include <algorithm>

#include "protocol/byte_order.h"

namespace korvane {

namespace {

constexpr std::uint8_t kExpansionCode = 0xFE;

}  // namespace

DeviceInfoRecord MakeDeviceInfo(const HartIdentity& id) {
    return {id.manufacturer,   id.deviceType,     id.uniqueId[0],       id.uniqueId[1],      id.uniqueId[2],
            id.uniqueId[3],    id.uniqueId[4],    id.identification[0], id.identification[2]};
}

DeviceIdentityRecord MakeDeviceIdentity(const HartIdentity& id) {
    DeviceIdentityRecord r;
    auto& b = r.bytes;
    b[0] = kExpansionCode;
    b[3] = id.minPreambles;
    b[5] = id.deviceRevision;
    b[6] = id.softwareRevision;
    b[7] = id.hardwareRevision;
    b[8] = id.flags;
    // The first two bytes of uniqueId are left out; the last three of its five land at 9 to 11,
    // just below the part that starts at 12 in both layouts.
    std::copy(id.uniqueId.begin() + 2, id.uniqueId.end(), b.begin() + 9);
    if (id.hartRevision == 7) {
        r.size = 24;
        // High byte first: a deviceType of 0x1234 puts 0x12 in b[1] and 0x34 in b[2].
        hart::PutUInt16BE(std::span(b).subspan<1, 2>(), id.deviceType);
        b[4] = 7;
        std::copy(id.hart7Extras.begin(), id.hart7Extras.end(), b.begin() + 12);
        hart::PutUInt16BE(std::span(b).subspan<16, 2>(), id.manufacturer);
        std::copy(id.hart7Tail.begin(), id.hart7Tail.end(), b.begin() + 18);
        std::copy(id.identification.begin(), id.identification.end(), b.begin() + 21);
    } else {
        r.size = 15;
        // This layout has one byte for each number, so only the low byte is kept: 0x1234 becomes
        // 0x34.
        b[1] = static_cast<std::uint8_t>(id.manufacturer);
        b[2] = static_cast<std::uint8_t>(id.deviceType);
        b[4] = id.hartRevision;
        std::copy(id.identification.begin(), id.identification.end(), b.begin() + 12);
    }
    return r;
}

}  // namespace korvane
