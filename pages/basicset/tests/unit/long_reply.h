// The reply frame the host stand-in hands a page: a long frame with the
// command, its byte count, the response code, a clear status byte, the data
// and the check byte.
#pragma once

#include <cstdint>
#include <vector>

namespace page_test {

inline std::vector<std::uint8_t> LongReply(int command, const std::vector<std::uint8_t>& data, std::uint8_t rc = 0) {
    std::vector<std::uint8_t> f{0x86, 0x3E, 0x11, 0x22, 0x33, 0x44, std::uint8_t(command),
                                std::uint8_t(data.size() + 2), rc, 0};
    f.insert(f.end(), data.begin(), data.end());
    std::uint8_t x = 0;
    for (auto b : f) x ^= b;
    f.push_back(x);
    return f;
}

}  // namespace page_test
