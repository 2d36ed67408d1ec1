/*
 * Turns an instrument's identity into fixed-width text, writing each number from its highest digit
 * to its lowest.
 */
#include "device/device_key.h"

namespace korvane {

namespace {

void AppendHex(std::string& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Takes four bits at a time from the top: 0x00AB with 4 digits uses shifts 12, 8, 4 and 0 and
    // gives "00AB". Bits above the asked digits are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

std::string MakeDeviceKey(std::uint16_t manufacturer, std::uint16_t deviceType, std::uint8_t identificationByte3,
                          std::uint8_t softwareRevision) {
    std::string key;
    key.reserve(12);
    AppendHex(key, manufacturer, 4);
    AppendHex(key, deviceType, 4);
    AppendHex(key, identificationByte3, 2);
    AppendHex(key, softwareRevision, 2);
    return key;
}

std::string MakeDeviceKey(const HartIdentity& id) {
    return MakeDeviceKey(id.manufacturer, id.deviceType, id.identification[2], id.softwareRevision);
}

}  // namespace korvane
