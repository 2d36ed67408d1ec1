/*
 * Copies a device's identity into the items of CDeviceData from one of two sources: a filled-in
 * DeviceInfo or a raw identity record. Each path holds the table's lock for its whole update, so a
 * reader that takes the same lock never meets a half-written identity. The two configuration codes
 * are stored under a test on the manufacturer code; the record path ties that test to the HART
 * revision, because the code's width and position depend on it.
 */
#include "common/device_data.h"

namespace page {

namespace {
// The maker whose instruments carry the two identification codes: its
// two-byte code speaking HART 7, its one-byte code speaking HART 5.
constexpr std::int32_t kMakerManufacturerId = 0x5C3D;
constexpr std::int32_t kMakerHart5ManufacturerId = 0x6D;
constexpr int kHart5 = 5;
constexpr int kHart7 = 7;

// A DeviceInfo carries no revision: either code names the maker.
bool IsMakersCode(std::int32_t manufacturer) {
    return manufacturer == kMakerManufacturerId || manufacturer == kMakerHart5ManufacturerId;
}
}  // namespace

void CDeviceData::ApplyDeviceInfo(const plugin::DeviceInfo& info, bool configCodesForAllMakers) {
    auto lock = Lock();
    ManufacturerId.SetInteger(info.manufacturer);
    DeviceType.SetInteger(info.deviceType);
    Identity.byte0 = static_cast<std::uint8_t>(info.uniqueId[0]);
    Identity.byte1 = static_cast<std::uint8_t>(info.uniqueId[1]);
    // The last three bytes make a 24-bit number, most significant first: 1, 2, 3 gives 65536 + 512
    // + 3 = 66051.
    Identity.deviceId = static_cast<std::uint32_t>(info.uniqueId[2] * 65536 + info.uniqueId[3] * 256 + info.uniqueId[4]);
    if (configCodesForAllMakers || IsMakersCode(info.manufacturer)) {
        ConfigCodes[0].SetInteger(info.identification1);
        ConfigCodes[1].SetInteger(info.identification3);
    }
}

void CDeviceData::ApplyDeviceIdentity(int pollingAddress, std::span<const std::uint8_t> record) {
    auto lock = Lock();
    const std::uint8_t address = static_cast<std::uint8_t>(pollingAddress);
    PollingAddress.StoreInteger(std::span(&address, 1));
    // The polling address comes from the caller, not the record, so it is stored even when the
    // record is empty; the other items then keep what they held.
    if (record.empty()) return;
    const ReplyData r(record);
    std::size_t identification;
    std::int32_t makersCode;
    if (r.Byte(plugin::device_identity::kRevision) == kHart7) {
        r.Integer(DeviceType, 1);
        for (std::size_t k = 0; k < IdentityBytes.size(); ++k) r.Integer(IdentityBytes[k], 3 + k);
        r.Integer(ResponsePreambles, 12);
        r.Integer(MaxDeviceVariables, 13);
        r.Integer(ConfigChangeCounter, 14);
        r.Integer(ManufacturerId, 16);
        r.Integer(PrivateLabel, 18);
        r.Integer(DeviceProfile, 20);
        identification = plugin::device_identity::kHart7Identification;
        makersCode = kMakerManufacturerId;
    } else {
        // This layout gives each code a single byte. SetInteger takes that byte as the whole
        // value, where a store from the reply would go by the item's own length.
        if (const auto b = r.Byte(1)) ManufacturerId.SetInteger(*b);
        if (const auto b = r.Byte(2)) DeviceType.SetInteger(*b);
        for (std::size_t k = 0; k < IdentityBytes.size(); ++k) r.Integer(IdentityBytes[k], 3 + k);
        identification = plugin::device_identity::kHart5Identification;
        // The host asks only a HART 5 instrument of the one-byte code.
        makersCode = r.Byte(plugin::device_identity::kRevision) == kHart5 ? kMakerHart5ManufacturerId : -1;
    }
    // A record too short to hold the manufacturer can leave the item unread, so validity is tested
    // before the value.
    if (ManufacturerId.IsValid() && ManufacturerId.GetInteger() == makersCode) {
        r.Integer(ConfigCodes[0], identification);
        r.Integer(ConfigCodes[1], identification + 2);
    }
}

}  // namespace page
