// Command-0 replies of the test instruments (data bytes after the two status
// bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace korvane::test {

// HART 5, manufacturer 0x26, device type 0x51, device id 12 34 56.
inline std::vector<std::uint8_t> Hart5Reply(std::uint8_t revision = 5, std::uint8_t manufacturer = 0x26) {
    return {0xFE, manufacturer, 0x51, 5, revision, 3, 0x0C, 0x21, 0x01, 0x12, 0x34, 0x56};
}

// HART 7, manufacturer 0x5C3D, device type 0xB711, device id 0A 0B 0C.
inline std::vector<std::uint8_t> Hart7Reply() {
    return {0xFE, 0xB7, 0x11, 5, 7, 2, 0x0A, 0x30, 0x04, 0x0A, 0x0B, 0x0C,
            6,    4,    0x01, 0x2C, 0x80, 0x5C, 0x3D, 0x60, 0x61, 0x62};
}

}  // namespace korvane::test
