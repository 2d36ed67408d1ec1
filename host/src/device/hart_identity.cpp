/*
 * Turns HART reply frames into the fields of a HartIdentity. TakeIdentityReply is the guarded way
 * in: it checks that a command-0 frame is long enough for its revision, then hands the frame to
 * the decoder of its command, which works on the data bytes that ReplyData yields. Command 0 also
 * sets the long address. Nothing here takes a lock, so a caller that shares the identity between
 * threads must hold one.
 */
#include "device/hart_identity.h"

#include <algorithm>

#include "device/reply_data.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

namespace korvane {

namespace {

constexpr std::uint16_t kMakerCode = 0x5C3D;
constexpr std::uint16_t kMakerCodeHart5 = 0x6D;
constexpr std::uint8_t kIdentificationSubCommand = 0xFF;
// d0..d11: expansion code, the unique identifier's first two bytes, the
// revisions and flags, the device number.
constexpr std::size_t kHart5Command0Size = 12;
// Then d12..d21: preambles and variables, the change counter, the extended
// status, the maker, the distributor, the profile.
constexpr std::size_t kHart7Command0Size = 22;
constexpr std::size_t kRevisionByte = 4;

// The reply's data bytes with every byte past its end reading as 0.
class ReplyBytes {
public:
    explicit ReplyBytes(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint8_t operator[](std::size_t k) const { return k < data_.size() ? data_[k] : 0; }
    std::uint16_t UInt16(std::size_t k) const {
        // When the data ends at byte k the low half reads as 0, so a last byte of 0x5C gives
        // 0x5C00.
        const std::array<std::uint8_t, 2> b{(*this)[k], (*this)[k + 1]};
        return hart::GetUInt16BE(b);
    }
    template <std::size_t N>
    void Copy(std::size_t from, std::array<std::uint8_t, N>& out) const {
        for (std::size_t i = 0; i < N; ++i) out[i] = (*this)[from + i];
    }

private:
    std::span<const std::uint8_t> data_;
};

}  // namespace

void ClearDeviceIdentity(HartIdentity& id) {
    id.manufacturer = 0;
    id.minPreambles = 0;
    id.hartRevision = 0;
    id.deviceRevision = 0;
    id.softwareRevision = 0;
    id.hardwareRevision = 0;
    id.flags = 0;
    std::fill(id.uniqueId.begin() + 2, id.uniqueId.end(), 0);
    id.hart7Extras = {};
    id.hart7Tail = {};
    id.identification = {};
}

void SetUniqueAddress(HartIdentity& id, std::span<const std::uint8_t, 5> address) {
    const bool allZero = std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
    if (allZero)
        id.longAddress.fill(0xFF);
    else
        std::copy(address.begin(), address.end(), id.longAddress.begin());
}

void DecodeCommand0(HartIdentity& id, std::span<const std::uint8_t> data) {
    const ReplyBytes d(data);
    // The revision is read first because it decides where the maker stands: d1 = 0x12 and d2 =
    // 0x34 mean device type 0x1234 under HART 7, but manufacturer 0x12 and device type 0x34
    // otherwise.
    id.hartRevision = d[4];
    const bool hart7 = id.hartRevision == 7;
    if (hart7) {
        id.manufacturer = d.UInt16(17);
        id.deviceType = d.UInt16(1);
    } else {
        id.manufacturer = d[1];
        id.deviceType = d[2];
    }
    id.minPreambles = d[3];
    id.deviceRevision = d[5];
    id.softwareRevision = d[6];
    id.hardwareRevision = d[7];
    id.flags = d[8];
    id.uniqueId = {d[1], d[2], d[9], d[10], d[11]};
    if (hart7) {
        d.Copy(12, id.hart7Extras);
        d.Copy(19, id.hart7Tail);
    } else {
        // Without this a HART 5 instrument would keep the extra bytes of a HART 7 one decoded
        // before it.
        id.hart7Extras = {};
        id.hart7Tail = {};
    }
    // Comes after uniqueId is set, since it copies from it; an all-zero identifier stays zero
    // there and becomes 0xFF bytes only in longAddress.
    SetUniqueAddress(id, id.uniqueId);
}

void DecodeCommand13(HartIdentity& id, std::span<const std::uint8_t> data) {
    // The length is not checked: a reply of 6 data bytes fills the tag and zeroes descriptor and
    // date.
    const ReplyBytes d(data);
    d.Copy(0, id.tag);
    d.Copy(6, id.descriptor);
    d.Copy(18, id.date);
}

void DecodeCommand202(HartIdentity& id, std::span<const std::uint8_t> data) {
    // The raw data is used here, without zero filling, so all three identification bytes are
    // replaced or none.
    if (data.size() < 4 || data[0] != kIdentificationSubCommand) return;
    std::copy(data.begin() + 1, data.begin() + 4, id.identification.begin());
}

void DecodeIdentityReply(HartIdentity& id, int command, std::span<const std::uint8_t> frame) {
    switch (command) {
    case 0: DecodeCommand0(id, ReplyData(frame)); break;
    case 13: DecodeCommand13(id, ReplyData(frame)); break;
    case 202: DecodeCommand202(id, ReplyData(frame)); break;
    default: break;
    }
}

std::size_t Command0LayoutSize(std::uint8_t hartRevision) {
    return hartRevision == 7 ? kHart7Command0Size : kHart5Command0Size;
}

bool HoldsIdentityLayout(int command, std::span<const std::uint8_t> frame) {
    if (command != 0) return true;
    const std::span<const std::uint8_t> data = ReplyData(frame);
    // The first size test guards the read of d4. Twelve data bytes pass with revision 5 but fail
    // with revision 7, which needs 22.
    return data.size() > kRevisionByte && data.size() >= Command0LayoutSize(data[kRevisionByte]);
}

bool TakeIdentityReply(HartIdentity& id, int command, std::span<const std::uint8_t> frame) {
    if (!HoldsIdentityLayout(command, frame)) return false;
    DecodeIdentityReply(id, command, frame);
    return true;
}

bool IsMakersInstrument(const HartIdentity& id) {
    return (id.manufacturer == kMakerCode && id.hartRevision == 7) ||
           (id.manufacturer == kMakerCodeHart5 && id.hartRevision == 5);
}

std::span<const std::uint8_t, 5> IdentificationRequest() {
    return GetImplementationSettings().identificationRequest;
}

}  // namespace korvane
